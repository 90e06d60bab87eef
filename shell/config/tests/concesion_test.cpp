/*
 * Checks the grant of the window "main". It must allow exactly the framework's default core
 * commands, each one once, only for local pages in that window and with no scopes. Every other
 * command, window, origin and near-miss key must be refused.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/acl.hpp"
#include "framework/tests/core_default_keys.hpp"
#include "shell/config/permisos.hpp"

namespace {

// The commands local pages in "main" may call.
const auto& esperadas = tela::testing::core_default_commands;
// A function that returns the expected keys; the tests below call it.
const auto claves_esperadas = tela::testing::core_default_keys;

class Concesion : public ::testing::Test {
protected:
    // Declared before the authority, so it is built first; the authority is resolved from it.
    tela::Catalogue catalogo = corvanil::catalogo_permisos();
    tela::Authority autoridad = corvanil::concesion_ventana_principal(catalogo);

    // Passes the same label as both window and web view. The default origin is a local page.
    bool concede(std::string_view clave, std::string_view ventana = "main",
                 tela::PageOrigin origen = {true, "tela://localhost/index.html"}) const {
        return tela::grants(autoridad, clave, ventana, ventana, origen);
    }
};

// Resolving "core:default" through the catalogue gives exactly these keys, so the catalogue and
// the grant cannot drift apart.
TEST_F(Concesion, HoldsExactlyTheDefaultCommandsOfTheCoreGroups) {
    // Collects the granted keys in the order the authority holds them, so the order is compared
    // too.
    std::vector<std::string> claves;
    for (const auto& [clave, entradas] : autoridad.allowed)
        claves.push_back(clave);
    const std::vector<std::string> esperado = claves_esperadas();
    EXPECT_EQ(claves, esperado);
    // 97 is the sum of the group counts below: 8+4+5+22+9+1+16+4+28.
    ASSERT_EQ(claves.size(), 97u);
    EXPECT_EQ(claves.front(), "plugin:app|bundle_type");
    EXPECT_EQ(claves.back(), "plugin:window|title");

    const std::map<std::string, std::size_t> por_grupo{
        {"plugin:app|", 8},   {"plugin:event|", 4},   {"plugin:image|", 5},
        {"plugin:menu|", 22}, {"plugin:path|", 9},    {"plugin:resources|", 1},
        {"plugin:tray|", 16}, {"plugin:webview|", 4}, {"plugin:window|", 28},
    };
    // The `at` call throws for a prefix missing from the map, which fails the test.
    for (const auto& [prefijo, comandos] : esperadas)
        EXPECT_EQ(comandos.size(), por_grupo.at(prefijo)) << prefijo;
}

TEST_F(Concesion, EveryEntryIsLocalToMainWithoutScope) {
    for (const auto& [clave, entradas] : autoridad.allowed) {
        // Each key has exactly one entry, so no second grant widens it.
        ASSERT_EQ(entradas.size(), 1u) << clave;
        const tela::GrantEntry& e = entradas.front();
        EXPECT_EQ(e.context.kind, tela::ExecutionContext::Kind::Local) << clave;
        ASSERT_EQ(e.windows.size(), 1u) << clave;
        EXPECT_EQ(e.windows.front().text(), "main");
        EXPECT_TRUE(e.webviews.empty()) << clave;
        EXPECT_FALSE(e.scope.has_value()) << clave;
    }
    EXPECT_TRUE(autoridad.denied.empty());
    EXPECT_TRUE(autoridad.command_scopes.empty());
    EXPECT_TRUE(autoridad.global_scopes.empty());
    EXPECT_TRUE(autoridad.scope_cache.empty());
    // Asserted before it is dereferenced on the next line.
    ASSERT_NE(autoridad.scope_cache_locked, nullptr);
    EXPECT_TRUE(autoridad.scope_cache_locked->entries.empty());
    EXPECT_FALSE(autoridad.app_commands_need_grant);
}

TEST_F(Concesion, GrantsOnlyLocalPagesOfTheWindowMain) {
    EXPECT_TRUE(concede("plugin:window|title"));
    // The match on the label is exact: case, suffixes, spaces and the empty label are all refused.
    for (const char* ventana : {"Main", "main2", "secundaria", "", "MAIN", " main"})
        EXPECT_FALSE(concede("plugin:window|title", ventana)) << ventana;
    // Only the window's label counts: the grant names no web view.
    EXPECT_FALSE(tela::grants(autoridad, "plugin:window|title", "secundaria", "main",
                              {true, "tela://localhost/index.html"}));

    // A page that is not local is refused every default command, even in "main".
    const tela::PageOrigin remota{false, "https://app.corvanil.com/"};
    for (const std::string& clave : claves_esperadas())
        EXPECT_FALSE(concede(clave, "main", remota)) << clave;
}

// Commands outside the default set are refused, including those of the deep-link and opener
// groups.
TEST_F(Concesion, RefusesEveryOtherCommand) {
    for (const char* clave :
         {"plugin:window|set_title", "plugin:window|close", "plugin:window|start_dragging",
          "plugin:window|minimize", "plugin:webview|print", "plugin:webview|create_webview",
          "plugin:webview|set_webview_size", "plugin:app|exit", "plugin:app|app_hide",
          "plugin:deep-link|get_current", "plugin:deep-link|register", "plugin:opener|open_url",
          "plugin:opener|open_path",
          // Keys that differ from a granted one in a single way.
          "plugin:window|inner-size", "plugin:window|Title", "PLUGIN:window|title",
          "plugin:window|title ", "plugin:core:window|title", "plugin:window|title|",
          "plugin:window:title", "window|title", "title"})
        EXPECT_FALSE(concede(clave)) << clave;
}

} // namespace
