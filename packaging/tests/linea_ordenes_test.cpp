/*
 * Tests the command-line reading: buscar_opcion over a table of lines, the rule that only an exact
 * "/S" argument makes a run silent, every option read from joined arguments, and the splitting and
 * quoting of command texts. Each table is checked in a loop that prints the failing row.
 */
#include <gtest/gtest.h>

#include "packaging/linea_ordenes.hpp"

namespace corvanil::paquete {
namespace {

TEST(BuscarOpcion, OutsideQuotesByLeadingLettersWithTheValueUpToTheNextSlash) {
    // The rows show the main rules: a prefix match ("/Passive" gives "assive"), no match inside
    // any quote mark, an open quote hiding the rest of the line, and an unquoted "//" ending the
    // value at its first slash.
    struct Caso {
        const char* linea;
        const char* opcion;
        std::optional<std::string> valor;
    } casos[] = {
        {"/S /P", "/P", ""},
        {"/p", "/P", ""},
        {"/Passive", "/P", "assive"},
        {"/NSX", "/NS", "X"},
        {"/S", "/P", std::nullopt},
        {"/N", "/NS", std::nullopt},
        {"\"/P\"", "/P", std::nullopt},
        {"'/P' `/P`", "/P", std::nullopt},
        {"x\"/P", "/P", std::nullopt}, // an open quote runs to the end
        {"'a' /P", "/P", ""},
        {"/update", "/UPDATE", ""},
        {"/UPDAT", "/UPDATE", std::nullopt},
        {"/R/ARGS x", "/R", ""},
        {"/R/ARGS x", "/ARGS", "x"},
        {"/ARGS", "/ARGS", ""},
        {"/ARGS  uno dos  /R", "/ARGS", "uno dos"},
        {"/ARGS \"a /b\" /R", "/ARGS", "a /b"},
        {"/ARGS 'x' ", "/ARGS", "x"},
        {"/ARGS `x`", "/ARGS", "x"},
        {"/ARGS \"x'", "/ARGS", "\"x'"},
        {"/ARGS \"a\" \"b\"", "/ARGS", "a\" \"b"},
        {"/ARGS corvanil://entrar", "/ARGS", "corvanil:"},
        {"/ARGS \"corvanil://entrar\"", "/ARGS", "corvanil://entrar"},
        {"/ARGS '/P' /S", "/P", std::nullopt},
        {"\"/ARGS x\"", "/ARGS", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(buscar_opcion(c.linea, c.opcion), c.valor) << c.linea << " " << c.opcion;
}

TEST(LeerOpciones, SilentOnlyAsAnExactArgumentOfItsOwn) {
    // Lowercase, a trailing blank, a longer word, or "/S" inside a longer argument all leave the
    // run not silent.
    struct Caso {
        std::vector<std::string> argumentos;
        bool silencioso;
    } casos[] = {
        {{"/S"}, true},
        {{"/P", "/S"}, true},
        {{"/s"}, false},
        {{"/SILENT"}, false},
        {{"/S "}, false},
        {{"x /S"}, false},
        {{"/NS", "/UPDATE"}, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(leer_opciones(c.argumentos).silencioso, c.silencioso) << c.argumentos[0];
}

TEST(LeerOpciones, EveryOptionFromTheJoinedArguments) {
    const std::vector<std::string> argumentos = {"/S", "/ns",   "/Update",
                                                 "/R", "/ARGS", "--abrir corvanil"};
    // The blank in "--abrir corvanil" puts that argument in double quotes, which buscar_opcion
    // then strips from the /ARGS value.
    EXPECT_EQ(unir_argumentos(argumentos), "/S /ns /Update /R /ARGS \"--abrir corvanil\"");
    Opciones o = leer_opciones(argumentos);
    EXPECT_TRUE(o.silencioso);
    EXPECT_FALSE(o.pasivo);
    EXPECT_TRUE(o.sin_accesos);
    EXPECT_TRUE(o.actualizacion);
    EXPECT_TRUE(o.abrir);
    EXPECT_EQ(o.argumentos, "--abrir corvanil");

    // With no arguments, every flag is false, and value_or gives an empty argument text.
    Opciones nada = leer_opciones(std::vector<std::string>{});
    EXPECT_FALSE(nada.silencioso || nada.pasivo || nada.sin_accesos || nada.actualizacion ||
                 nada.abrir);
    EXPECT_EQ(nada.argumentos, "");
    // An argument that carries its own quotes is joined as it stands.
    EXPECT_EQ(unir_argumentos(std::vector<std::string>{"/ARGS='a b'", "c"}), "/ARGS='a b' c");
}

TEST(PartirOrden, BlanksSeparateQuotesGroup) {
    // The rows cover quotes joining pieces of a word, escapes only inside double quotes, backticks
    // as plain characters, an empty quoted word, an unclosed quote, and shell symbols kept as
    // plain words.
    struct Caso {
        const char* texto;
        std::vector<std::string> palabras;
    } casos[] = {
        {"", {}},
        {"  ", {}},
        {"a  b\tc", {"a", "b", "c"}},
        {"\"/home/a b/uninstall\" /P", {"/home/a b/uninstall", "/P"}},
        {"'it''s'", {"its"}},
        {"ab\"cd ef\"g", {"abcd efg"}},
        {"\"x\\\"y\" \"a\\\\b\" \"a\\b\"", {"x\"y", "a\\b", "a\\b"}},
        {"'$HOME' `id`", {"$HOME", "`id`"}},
        {"\"\" x", {"", "x"}},
        {"\"abierta de", {"abierta de"}},
        {"; rm -rf ~", {";", "rm", "-rf", "~"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(partir_orden(c.texto), c.palabras) << c.texto;
}

TEST(Citar, ReadsBackAsOneWord) {
    // Each word must split back into itself after citar, including an empty one and words with
    // quotes, backslashes and shell symbols.
    for (const char* palabra :
         {"", "/home/ana/Corvanil/uninstall", "a b", "c\"d", "e\\f", "g\\\"h", "'i'", "$(j)"})
        EXPECT_EQ(partir_orden(citar(palabra)), std::vector<std::string>{palabra}) << palabra;
    EXPECT_EQ(citar("/home/ana/uninstall"), "\"/home/ana/uninstall\"");
}

} // namespace
} // namespace corvanil::paquete
