/*
 * Tests the deep-link path of the login. urls_del_evento accepts a payload only when it is exactly
 * a JSON array of absolute URL strings. leer_enlace_entrada takes t, estado and next from an
 * entrar link. confirmacion_para turns the first link whose state matches the pending one into the
 * confirmation URL on the base host. confirmar reduces that result to its href or nullopt.
 */
#include <gtest/gtest.h>

#include "lib/fatal.hpp"
#include "shell/enlace_profundo.hpp"
#include "shell/pendiente.hpp"

namespace corvanil {
namespace {

const lib::Url base = lib::expect_ok(lib::Url::parse("https://app.corvanil.com"));

std::optional<std::string> confirmar(std::string_view payload, Pendiente& p) {
    auto u = confirmacion_para(payload, p, base);
    return u ? std::optional(u->href()) : std::nullopt;
}

TEST(UrlsDelEvento, WholePayloadOrNothing) {
    EXPECT_EQ(urls_del_evento(R"( ["corvanil://entrar?t=1"] )")->size(), 1u);
    EXPECT_EQ(urls_del_evento("[]")->size(), 0u);
    // Each of these fails whole: non-arrays, non-string items, unparsable or relative entries,
    // trailing text, a trailing comma or a truncated array.
    const char* malos[] = {"",
                           "{}",
                           "\"corvanil://entrar\"",
                           "[1]",
                           R"(["no es url"])",
                           R"(["corvanil://entrar", "relativa"])",
                           R"(["a:b"] x)",
                           "[",
                           R"(["corvanil://entrar",])"};
    for (const char* m : malos)
        EXPECT_EQ(urls_del_evento(m), std::nullopt) << m;
}

TEST(LeerEnlaceEntrada, Checks) {
    struct Caso {
        const char* url;
        bool aceptado;
        const char* t;
        const char* next;
    } casos[] = {
        {"corvanil://entrar?t=abc&estado=e&next=/caja", true, "abc", "/caja"},
        {"CORVANIL://entrar?t=abc&estado=e", true, "abc", "/"},
        {"corvanil://entrar/otra/ruta?t=&estado=e&next=#frag", true, "", ""},
        {"corvanil://entrar?t=1&t=2&estado=e&otro=x", true, "2", "/"},
        {"corvanil://ENTRAR?t=abc&estado=e", false, "", ""},
        {"corvanil://salir?t=abc&estado=e", false, "", ""},
        {"https://entrar?t=abc&estado=e", false, "", ""},
        {"corvanil://entrar?estado=e", false, "", ""},
        {"corvanil://entrar?t=abc", false, "", ""},
        {"corvanil://entrar", false, "", ""},
        {"corvanil:entrar?t=abc&estado=e", false, "", ""},
    };
    // The scheme compares case-insensitively, but the host must be exactly entrar and a hostless
    // link is refused. The path is ignored, a missing next becomes "/", an empty next stays empty,
    // and a repeated t keeps its last value.
    for (const auto& c : casos) {
        auto enlace = leer_enlace_entrada(lib::expect_ok(lib::Url::parse(c.url)));
        ASSERT_EQ(enlace.has_value(), c.aceptado) << c.url;
        if (enlace) {
            EXPECT_EQ(enlace->t, c.t) << c.url;
            EXPECT_EQ(enlace->next, c.next) << c.url;
            EXPECT_EQ(enlace->estado, "e");
        }
    }
}

TEST(ConfirmacionPara, UsesUpTheStateOnce) {
    Pendiente p;
    const std::string valido = R"(["corvanil://entrar?t=tok%20en&estado=s1&next=/caja?a=1"])";
    EXPECT_EQ(confirmar(valido, p), std::nullopt) << "nothing pending";
    p.guardar("s1");
    EXPECT_EQ(confirmar(R"(["corvanil://entrar?t=x&estado=otro"])", p), std::nullopt);
    // One bad URL spoils the whole payload, even beside a matching link, and s1 stays pending.
    EXPECT_EQ(confirmar(R"(["corvanil://entrar?t=x&estado=s1", "no url"])", p), std::nullopt);
    // The token is decoded and re-encoded as token_hash, with next percent-encoded. This match
    // uses up s1, so the replay that follows fails.
    EXPECT_EQ(confirmar(valido, p),
              "https://app.corvanil.com/auth/confirmar?token_hash=tok+en&next=%2Fcaja%3Fa%3D1");
    EXPECT_EQ(confirmar(valido, p), std::nullopt) << "used up";
}

TEST(ConfirmacionPara, SkipsLinksThatFailAndTakesTheFirstGoodOne) {
    Pendiente p;
    p.guardar("s1");
    // The https link is skipped and only the first matching entrar link is used.
    EXPECT_EQ(confirmar(R"(["https://x/", "corvanil://entrar?t=a&estado=s1",
                            "corvanil://entrar?t=b&estado=s1"])",
                        p),
              "https://app.corvanil.com/auth/confirmar?token_hash=a&next=%2F");
}

} // namespace
} // namespace corvanil
