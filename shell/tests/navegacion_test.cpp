/*
 * Checks how the shell classifies and rewrites navigation URLs. ruta_reservada matches a
 * destination's host against the base URL and its path against fixed routes. activar_pedido reads
 * one query pair. url_de_entrada sets the estado parameter. Pendiente holds a single value that
 * can be consumed once.
 */
#include <gtest/gtest.h>

#include "lib/fatal.hpp"
#include "lib/form.hpp"
#include "shell/navegacion.hpp"
#include "shell/pendiente.hpp"

namespace corvanil {
namespace {

// expect_ok unwraps the parse result, so each case can be written as plain text.
lib::Url url(std::string_view texto) {
    return lib::expect_ok(lib::Url::parse(texto));
}

// Scheme, port, query and fragment are ignored. The host matches without regard to case, but
// subdomains and the bare domain do not match. The path is compared exactly once dot segments are
// removed, so a trailing slash, a capital letter or an extra segment all give Ninguna. about:blank
// has no host and never matches.
TEST(RutaReservada, HostAndExactPath) {
    const lib::Url base = url("https://app.corvanil.com");
    struct Caso {
        const char* destino;
        RutaReservada esperada;
    } casos[] = {
        {"https://app.corvanil.com/", RutaReservada::Ninguna},
        {"https://app.corvanil.com/caja", RutaReservada::Ninguna},
        {"https://app.corvanil.com/escritorio/actualizar", RutaReservada::Actualizar},
        {"http://app.corvanil.com/escritorio/actualizar", RutaReservada::Actualizar},
        {"https://APP.corvanil.com:8443/escritorio/actualizar?x=1#f", RutaReservada::Actualizar},
        {"wss://app.corvanil.com/escritorio/actualizar", RutaReservada::Actualizar},
        {"https://otra.corvanil.com/escritorio/actualizar", RutaReservada::Ninguna},
        {"https://corvanil.com/escritorio/actualizar", RutaReservada::Ninguna},
        {"https://app.corvanil.com/escritorio/actualizar/", RutaReservada::Ninguna},
        {"https://app.corvanil.com/escritorio/Actualizar", RutaReservada::Ninguna},
        {"https://app.corvanil.com/escritorio/actualizar/mas", RutaReservada::Ninguna},
        {"https://app.corvanil.com/escritorio/impresion-directa?activar=1",
         RutaReservada::ImpresionDirecta},
        {"https://app.corvanil.com/escritorio/entrar", RutaReservada::Entrar},
        {"https://app.corvanil.com/escritorio/./entrar", RutaReservada::Entrar},
        {"about:blank", RutaReservada::Ninguna},
        {"corvanil://app.corvanil.com/escritorio/entrar", RutaReservada::Entrar},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ruta_reservada(url(c.destino), base), c.esperada) << c.destino;
}

// The answer is true only when some pair, after decoding, has the name activar and the value 1. So
// %31 counts, and a later activar=1 wins over an earlier activar=0. "+1" and "%201" decode to "
// 1", and the name is case-sensitive.
TEST(ActivarPedido, OnlyTheDecodedPairActivarOne) {
    struct Caso {
        std::optional<std::string_view> consulta;
        bool activar;
    } casos[] = {
        {"activar=1", true},   {"x=2&activar=1", true}, {"activar=0&activar=1", true},
        {"activar=%31", true}, {"activar=0", false},    {"activar=true", false},
        {"activar=01", false}, {"activar=+1", false},   {"activar=%201", false},
        {"", false},           {std::nullopt, false},   {"Activar=1", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(activar_pedido(c.consulta), c.activar) << c.consulta.value_or("<none>");
}

// Every estado pair, compared by decoded name, is removed. One estado=e is then appended after the
// remaining pairs, and the path, port and fragment are kept.
TEST(UrlDeEntrada, ReplacesEstadoAndPutsItLast) {
    const std::string e = "0123456789ab4def8123456789abcdef";
    EXPECT_EQ(url_de_entrada(
                  url("https://app.corvanil.com/escritorio/entrar?next=%2Fcaja&estado=viejo"), e),
              "https://app.corvanil.com/escritorio/entrar?next=%2Fcaja&estado=" + e);
    EXPECT_EQ(url_de_entrada(url("https://app.corvanil.com/escritorio/entrar"), e),
              "https://app.corvanil.com/escritorio/entrar?estado=" + e);
    // Both estado pairs are removed, and the space in "a b" is written back as '+' by the
    // serializer.
    EXPECT_EQ(
        url_de_entrada(
            url("http://app.corvanil.com:81/escritorio/entrar?estado=a&x=a b&estado=c#frag"), e),
        "http://app.corvanil.com:81/escritorio/entrar?x=a+b&estado=" + e + "#frag");
    // Names are compared decoded; everything is written anew by the form serializer.
    EXPECT_EQ(url_de_entrada(url("https://h/escritorio/entrar?est%61do=1&n=%C3%B1&m=*~"), e),
              "https://h/escritorio/entrar?n=%C3%B1&m=*%7E&estado=" + e);
}

// Only the value from the last guardar can be consumed, and only by an exact match. Failed
// attempts leave that value in place, and a success clears it, so the same text fails a second
// time.
TEST(Pendiente, OnlyTheLatestValueAndOneUse) {
    Pendiente p;
    EXPECT_FALSE(p.consumir("a"));
    p.guardar("primero");
    p.guardar("segundo");
    EXPECT_FALSE(p.consumir("primero"));
    EXPECT_FALSE(p.consumir("segund"));
    EXPECT_FALSE(p.consumir(""));
    EXPECT_TRUE(p.consumir("segundo"));
    EXPECT_FALSE(p.consumir("segundo"));
}

} // namespace
} // namespace corvanil
