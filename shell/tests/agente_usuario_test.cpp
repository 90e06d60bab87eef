/*
 * Checks how the user-agent string is built from the browser string, the product version and
 * optional machine tokens. It also checks how the machine hash comes from a trimmed identifier,
 * and how the MAC channel behaves around its deadline. huella_esperada recomputes the expected
 * hash independently: the first 16 bytes of SHA-256 over prefix plus identifier, as 32 lower-case
 * hex digits.
 */
#include <gtest/gtest.h>

#include "corvanil/producto.hpp"
#include "lib/sha256.hpp"
#include "lib/text.hpp"
#include "shell/agente_usuario.hpp"

namespace corvanil {
namespace {

const std::string base =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/140.0.0.0 Safari/537.36 Edg/140.0.0.0 CorvanilEscritorio/" +
    std::string(producto::version);
constexpr std::string_view prefijo = "abcdefghi";
const std::string guid = "3d1219c7-c4c5-404a-aa1f-6d2a48adfda4";

std::string huella_esperada(std::string_view g) {
    auto d = lib::sha256(std::string(prefijo) + std::string(g));
    return lib::hex_lower(std::string_view(reinterpret_cast<const char*>(d.data()), 16));
}

TEST(AgenteUsuario, BrowserStringIs125Characters) {
    EXPECT_EQ(cadena_navegador.size(), 125u);
}

TEST(AgenteUsuario, OnlyProductTokenWithoutSources) {
    // Default sources, or an explicitly empty list and a false flag, add nothing after the product
    // token.
    EXPECT_EQ(componer_agente_usuario({}, prefijo), base);
    EXPECT_EQ(componer_agente_usuario({std::nullopt, std::vector<std::string>{}, false}, prefijo),
              base);
}

TEST(AgenteUsuario, TokensInOrder) {
    FuentesAgente f{guid, std::vector<std::string>{"001122334455", "a4bb6d0effc1"}, true};
    // Token order is fixed: the hash, then the MACs joined by dots, then CND/1 for the true flag.
    EXPECT_EQ(componer_agente_usuario(f, prefijo),
              base + " CNH/" + huella_esperada(guid) + " CNM/001122334455.a4bb6d0effc1 CND/1");
}

TEST(HuellaMaquina, TrimsAndNeedsSixteenBytes) {
    const std::string h = huella_esperada(guid);
    ASSERT_EQ(h.size(), 32u);
    EXPECT_EQ(huella_maquina(guid, prefijo), h);
    // Leading and trailing whitespace, Unicode spaces included, is trimmed before hashing, so the
    // hash is unchanged.
    EXPECT_EQ(huella_maquina(" \t" + guid + "\r\n", prefijo), h);
    EXPECT_EQ(huella_maquina("\u3000" + guid + "\u00a0", prefijo), h);
    // Fifteen bytes is one short of the minimum, with or without surrounding spaces.
    EXPECT_EQ(huella_maquina("123456789012345", prefijo), std::nullopt);
    EXPECT_EQ(huella_maquina("  123456789012345  ", prefijo), std::nullopt);
    EXPECT_EQ(huella_maquina("1234567890123456", prefijo), huella_esperada("1234567890123456"));
    // Counted in UTF-8 bytes: eight two-byte letters are enough.
    EXPECT_TRUE(huella_maquina("ññññññññ", prefijo).has_value());
    EXPECT_EQ(huella_maquina("", prefijo), std::nullopt);
}

TEST(AgenteUsuario, ReceivesListAlreadySentAtOnceAndDropsLateOne) {
    {
        auto [tx, rx] = CanalMacs::make();
        tx.send({"001122334455"});
        auto t0 = std::chrono::steady_clock::now();
        auto lista = rx.receive_until(t0 + std::chrono::seconds(4));
        EXPECT_EQ(lista, std::vector<std::string>{"001122334455"});
    }
    {
        auto [tx, rx] = CanalMacs::make();
        auto lista =
            rx.receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        EXPECT_EQ(lista, std::nullopt);
        rx.release();
        // Once the receiver is released, send reports failure and the list is dropped.
        EXPECT_FALSE(tx.send({"001122334455"})); // after the deadline the list is lost
    }
    {
        auto [tx, rx] = CanalMacs::make();
        { auto gone = std::move(tx); } // the MAC thread ended without sending
        EXPECT_EQ(rx.receive_until(std::chrono::steady_clock::now() + std::chrono::seconds(4)),
                  std::nullopt);
    }
}

} // namespace
} // namespace corvanil
