/*
 * Appends named payloads and an index to an executable image and reads them back. componer_paquete
 * writes the image, then each entry's bytes, then an index (role, count, then each name with its
 * offset and size), then a tail of index offset, index size, a zlib CRC-32 and marca_carga.
 * leer_carga strips any code signature first, checks the marker and the CRC, then validates every
 * offset before slicing out entries. All integers are little-endian.
 */
#include "packaging/carga.hpp"

#include <zlib.h>

#include "platform/code_signature.hpp"

namespace corvanil::paquete {

namespace {

// Tail: 8-byte index offset, 8-byte index size, 4-byte CRC, then the marker.
constexpr std::size_t tamano_cola = 8 + 8 + 4 + marca_carga.size();

// Writes the lowest `bytes` bytes of v, least significant first; e.g. 0x0102 with 2 gives 0x02,
// 0x01.
void poner(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Inverse of poner; the caller guarantees that en + bytes lies within datos.
std::uint64_t tomar(std::string_view datos, std::size_t en, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(static_cast<unsigned char>(datos[en + i])) << (8 * i);
    return v;
}

// The file without a code signature appended to it.
std::string_view sin_firma(std::string_view archivo) {
    auto partes = platform::signed_parts(archivo);
    return partes ? partes->content : archivo;
}

} // namespace

// zlib's CRC-32 starting from 0; the same function both writes and checks the sum.
std::uint32_t crc32(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Linear search; with duplicate names the first one wins.
std::optional<std::string_view> Carga::entrada(std::string_view nombre) const {
    for (const Entrada& e : entradas)
        if (e.nombre == nombre)
            return e.datos;
    return std::nullopt;
}

// E.g. a 10-byte image and one entry "a" of 3 bytes: the entry sits at 10, the index (4+4+2+1+8+8
// = 27 bytes) at 13, and the tail follows at 40.
std::string componer_paquete(std::string_view imagen, Papel papel,
                             const std::vector<std::pair<std::string, std::string>>& entradas) {
    std::string out(imagen);
    std::string indice;
    poner(indice, static_cast<std::uint32_t>(papel), 4);
    poner(indice, entradas.size(), 4);
    for (const auto& [nombre, datos] : entradas) {
        poner(indice, nombre.size(), 2);
        indice += nombre;
        poner(indice, out.size(), 8);
        poner(indice, datos.size(), 8);
        out += datos;
    }
    const std::uint64_t en_indice = out.size();
    out += indice;
    poner(out, en_indice, 8);
    poner(out, indice.size(), 8);
    // The CRC covers everything before it: image, entries, index and both lengths.
    poner(out, crc32(out), 4);
    out += marca_carga;
    return out;
}

lib::Result<Carga> leer_carga(std::string_view archivo) {
    const std::string_view datos = sin_firma(archivo);
    // The marker alone does not prove the layout; the CRC and offsets are checked next.
    if (datos.size() < tamano_cola || !datos.ends_with(marca_carga))
        return lib::error("el paquete no lleva su contenido");
    const std::size_t cola = datos.size() - tamano_cola;
    const std::uint64_t en_indice = tomar(datos, cola, 8);
    const std::uint64_t tamano_indice = tomar(datos, cola + 8, 8);
    const std::uint32_t suma = static_cast<std::uint32_t>(tomar(datos, cola + 16, 4));
    // Checked before any offset is trusted.
    if (crc32(datos.substr(0, cola + 16)) != suma)
        return lib::error("el paquete está dañado");
    // The index must end exactly where the tail starts and hold at least the role and the count (8
    // bytes).
    if (en_indice > cola || tamano_indice != cola - en_indice || tamano_indice < 8)
        return lib::error("el índice del paquete está dañado");

    const std::string_view indice = datos.substr(en_indice, tamano_indice);
    Carga carga;
    const std::uint64_t papel = tomar(indice, 0, 4);
    if (papel != std::uint32_t(Papel::instalacion) && papel != std::uint32_t(Papel::desinstalacion))
        return lib::error("el índice del paquete está dañado");
    carga.papel = static_cast<Papel>(papel);
    const std::uint64_t cuantas = tomar(indice, 4, 4);
    std::size_t p = 8;
    for (std::uint64_t i = 0; i < cuantas; ++i) {
        // p never passes indice.size(), so these subtractions cannot wrap.
        if (indice.size() - p < 2)
            return lib::error("el índice del paquete está dañado");
        const std::size_t largo = tomar(indice, p, 2);
        p += 2;
        if (indice.size() - p < largo + 16)
            return lib::error("el índice del paquete está dañado");
        Entrada e;
        e.nombre = std::string(indice.substr(p, largo));
        p += largo;
        const std::uint64_t en = tomar(indice, p, 8), tamano = tomar(indice, p + 8, 8);
        p += 16;
        // Each entry must lie before the index; the subtraction form avoids overflow in en +
        // tamano.
        if (en > en_indice || tamano > en_indice - en)
            return lib::error("el índice del paquete está dañado");
        e.datos = datos.substr(en, tamano);
        carga.entradas.push_back(std::move(e));
    }
    // Bytes left over after the last entry count as damage.
    if (p != indice.size())
        return lib::error("el índice del paquete está dañado");
    return carga;
}

} // namespace corvanil::paquete
