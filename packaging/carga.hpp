#pragma once
// What a setup program carries after its own program image: named entries, an index of them and
// a trailer with the CRC-32 of every byte before it, the image included. A code signature may
// follow the trailer; it is not part of the carried data.
//
//   image | entry bytes... | index | index offset (8) | index size (8) | CRC-32 (4) | magic (8)
//   index: role (4), count (4), then per entry: name size (2), name, offset (8), size (8)
// Numbers are little-endian; offsets count from the start of the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.hpp"

namespace corvanil::paquete {

inline constexpr std::string_view marca_carga = "CVCARGA1";

// What the program does with what it carries.
enum class Papel : std::uint32_t { instalacion = 1, desinstalacion = 2 };

struct Entrada {
    std::string nombre;
    std::string_view datos; // inside the file it was read from
};

struct Carga {
    Papel papel = Papel::instalacion;
    std::vector<Entrada> entradas;

    // The entry's bytes; none when it is not carried.
    std::optional<std::string_view> entrada(std::string_view nombre) const;
};

// The whole file: `imagen` followed by the entries, the index and the trailer.
std::string componer_paquete(std::string_view imagen, Papel papel,
                             const std::vector<std::pair<std::string, std::string>>& entradas);

// The carried data of `archivo` (a signature after it is skipped). An error when the trailer, the
// index or the CRC-32 does not hold: the file is damaged.
lib::Result<Carga> leer_carga(std::string_view archivo);

// The CRC-32 (the zlib polynomial) of the bytes.
std::uint32_t crc32(std::string_view bytes);

} // namespace corvanil::paquete
