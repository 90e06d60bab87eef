/*
 * Tests the package that is composed after a leading image. It reads the package back with its
 * entries and role, skips a signature appended after it, and rejects any changed or missing byte.
 * The entries include one with a zero byte inside, an empty one and a short binary one.
 */
#include <gtest/gtest.h>

#include "packaging/carga.hpp"
#include "platform/code_signature.hpp"

namespace corvanil::paquete {
namespace {

const std::string imagen = std::string("\x7f"
                                       "ELF") +
                           std::string(300, 'i');
const std::vector<std::pair<std::string, std::string>> entradas = {
    {"corvanil", std::string(1000, 'p') + '\0' + "fin"},
    {"vacia", ""},
    {"icono-32.png", "\x89PNG"},
};

TEST(Carga, ReadsBackWhatWasComposed) {
    const std::string paquete = componer_paquete(imagen, Papel::instalacion, entradas);
    ASSERT_TRUE(paquete.starts_with(imagen));
    auto carga = leer_carga(paquete);
    ASSERT_TRUE(carga) << carga.error().message;
    EXPECT_EQ(carga->papel, Papel::instalacion);
    ASSERT_EQ(carga->entradas.size(), entradas.size());
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        EXPECT_EQ(carga->entradas[i].nombre, entradas[i].first);
        EXPECT_EQ(carga->entradas[i].datos, entradas[i].second);
    }
    // An empty entry exists and reads as empty text, unlike a missing name, which gives nullopt.
    EXPECT_EQ(carga->entrada("vacia"), "");
    EXPECT_EQ(carga->entrada("falta"), std::nullopt);

    auto desinstalador = leer_carga(componer_paquete(imagen, Papel::desinstalacion, {}));
    ASSERT_TRUE(desinstalador);
    EXPECT_EQ(desinstalador->papel, Papel::desinstalacion);
    EXPECT_TRUE(desinstalador->entradas.empty());
}

TEST(Carga, ASignatureAfterItIsSkipped) {
    // A 700-byte signature goes after the composed package, and leer_carga must still find the
    // entries in front of it.
    const std::string firmado = platform::append_signature(
        componer_paquete(imagen, Papel::instalacion, entradas), std::string(700, 's'));
    auto carga = leer_carga(firmado); // its entries are views into `firmado`
    ASSERT_TRUE(carga) << carga.error().message;
    EXPECT_EQ(carga->entrada("corvanil"), entradas[0].second);
}

TEST(Carga, AnyChangedByteOrMissingTailIsDamage) {
    const std::string paquete = componer_paquete(imagen, Papel::instalacion, entradas);
    // Every byte of the image, the entries, the index and the trailer is covered.
    for (std::size_t i = 0; i < paquete.size(); ++i) {
        // Flips bit 0x20 of each byte in turn; every change of a single byte must make leer_carga
        // fail.
        std::string danado = paquete;
        danado[i] = static_cast<char>(danado[i] ^ 0x20);
        EXPECT_FALSE(leer_carga(danado)) << "byte " << i;
    }
    // Cutting the last byte, the last ten, or everything after the image must each fail.
    for (std::size_t corte : {std::size_t(1), std::size_t(10), paquete.size() - imagen.size()})
        EXPECT_FALSE(leer_carga(paquete.substr(0, paquete.size() - corte))) << corte;
    // The image alone, one extra byte at the end, and empty input are rejected too.
    EXPECT_FALSE(leer_carga(imagen));
    EXPECT_FALSE(leer_carga(paquete + "x"));
    EXPECT_FALSE(leer_carga(""));
}

TEST(Carga, Crc32OfTheZlibPolynomial) {
    // The standard CRC-32 check value for the nine digits; empty input gives 0.
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
}

} // namespace
} // namespace corvanil::paquete
