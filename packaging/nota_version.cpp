// The setup program's own version block: an ELF note "Corvanil" (type 1) that `readelf -n` shows,
// holding "ProductName", "FileDescription", "FileVersion" and "ProductVersion" as name=value
// texts, each ended by a zero byte.
#include <array>
#include <cstdint>
#include <string_view>

#include "corvanil/producto.hpp"

namespace {

struct Valor {
    std::string_view nombre, texto;
};
// The four name=value pairs, in the note's order. largo_texto and texto both walk this same array,
// so the size and the bytes agree.
constexpr Valor valores[] = {
    {"ProductName", producto::nombre},
    {"FileDescription", producto::nombre},
    {"FileVersion", producto::version},
    {"ProductVersion", producto::version},
};

// Rounds up to a multiple of 4, the padding the note's fields use: 5 becomes 8, and 8 stays 8.
constexpr std::size_t redondear(std::size_t n) {
    return (n + 3) / 4 * 4;
}

// Each pair counts its name, the '=', its value and its ending zero byte.
constexpr std::size_t largo_texto() {
    std::size_t n = 0;
    for (const Valor& v : valores)
        n += v.nombre.size() + 1 + v.texto.size() + 1;
    return n;
}

template <std::size_t N> constexpr std::array<char, N> texto() {
    std::array<char, N> a{};
    std::size_t i = 0;
    for (const Valor& v : valores) {
        for (char c : v.nombre)
            a[i++] = c;
        a[i++] = '=';
        for (char c : v.texto)
            a[i++] = c;
        a[i++] = '\0';
    }
    return a;
}

// The owner name with its zero byte; namesz records this length, not the padded one.
constexpr std::size_t largo_dueno = producto::nombre.size() + 1;

template <std::size_t N> constexpr std::array<char, N> dueno() {
    std::array<char, N> a{};
    for (std::size_t i = 0; i < producto::nombre.size(); ++i)
        a[i] = producto::nombre[i];
    return a;
}

constexpr std::size_t bytes_dueno = redondear(largo_dueno);
constexpr std::size_t bytes_texto = redondear(largo_texto());

// Three 32-bit header words, then the name and the description, each padded to a multiple of 4
// bytes.
struct alignas(4) Nota {
    std::uint32_t namesz, descsz, type;
    std::array<char, bytes_dueno> name;
    std::array<char, bytes_texto> desc;
};

// gnu::used keeps this constant, which no code reads, from being dropped from the binary.
[[gnu::used, gnu::aligned(4), gnu::section(".note.corvanil.version")]] const Nota nota_version = {
    static_cast<std::uint32_t>(largo_dueno), static_cast<std::uint32_t>(largo_texto()), 1,
    dueno<bytes_dueno>(), texto<bytes_texto>()};

} // namespace
