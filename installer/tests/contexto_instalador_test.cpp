/*
 * Tests the installer's context as the start-up builds it, on the configuration thread. The tests
 * check its identity and package fields, the single frameless window, the served page and fonts,
 * the resolved grant, and which commands tela::admit lets through. The fixture builds the context
 * once per suite and hands each test a read-only pointer; a failed build fails every test at
 * SetUp.
 */
#include "installer/config/contexto_instalador.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "framework/admission.hpp"
#include "framework/config_thread.hpp"
#include "framework/page_scripts.hpp"
#include "framework/tests/core_default_keys.hpp"
#include "installer/archivos_incrustados.hpp"
#include "lib/brotli.hpp"

namespace {

// Built as the start-up builds it: on its own thread with the configuration stack.
std::optional<tela::Context> construir() {
    return tela::make_on_config_thread(
        [] { return instalador::contexto_instalador(instalador::archivos_incrustados); });
}

class ContextoInstalador : public ::testing::Test {
protected:
    // Built once for the whole suite, because every test reads the same context.
    static void SetUpTestSuite() { construido = new std::optional<tela::Context>(construir()); }
    static void TearDownTestSuite() {
        delete construido;
        construido = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test dereferences an empty optional.
        ASSERT_TRUE(construido && construido->has_value());
        contexto = &construido->value();
    }
    // Held by pointer and deleted in TearDownTestSuite, so the context is released when the suite
    // ends rather than at program exit.
    static std::optional<tela::Context>* construido;
    const tela::Context* contexto = nullptr;
};
std::optional<tela::Context>* ContextoInstalador::construido = nullptr;

TEST_F(ContextoInstalador, IdentityAndPackage) {
    const tela::Config& c = contexto->config;
    EXPECT_EQ(c.product_name, "Instalar Corvanil");
    // The version comes from CORVANIL_INSTALADOR_VERSION, so this expects a build stamped 1.0.0.
    EXPECT_EQ(c.version, "1.0.0");
    EXPECT_EQ(c.identifier, "com.corvanil.instalador");
    EXPECT_EQ(c.build.frontend_dist, "../web");
    EXPECT_EQ(c.bundle, (lib::OrderedJson{
                            {"icon", {"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"}}}));
    EXPECT_TRUE(c.app.with_global_page_api);
    EXPECT_FALSE(c.app.security.csp.has_value());
    EXPECT_FALSE(c.app.tray_icon.has_value());
    EXPECT_TRUE(c.plugins.empty());

    const tela::PackageInfo& p = contexto->package_info;
    EXPECT_EQ(p.name, "Instalar Corvanil");
    // The parsed form of 1.0.0, with both string parts empty.
    EXPECT_EQ(p.version, (lib::Version{1, 0, 0, "", ""}));
    EXPECT_EQ(p.authors, "");
    // The tail of the description is CORVANIL_SISTEMA, so this expects a build for Linux.
    EXPECT_EQ(p.description, "Instalador de Corvanil para Linux");
    EXPECT_EQ(p.package_name, "instalar-corvanil");

    ASSERT_TRUE(contexto->default_window_icon.has_value());
    // The default icon picked from the embedded PNGs must be 32 by 32.
    EXPECT_EQ(contexto->default_window_icon->width, 32u);
    EXPECT_EQ(contexto->default_window_icon->height, 32u);
    EXPECT_FALSE(contexto->app_icon.has_value());
    EXPECT_EQ(contexto->page_api_script, tela::page_api_script());
    EXPECT_TRUE(contexto->plugin_scripts.empty());
}

// Only what differs from the framework's defaults is set.
TEST_F(ContextoInstalador, TheOneFramelessWindow) {
    ASSERT_EQ(contexto->config.app.windows.size(), 1u);
    const tela::WindowConfig& v = contexto->config.app.windows[0];
    tela::WindowConfig esperada;
    esperada.title = "Instalar Corvanil";
    esperada.width = 820.0;
    esperada.height = 520.0;
    esperada.center = true;
    esperada.resizable = false;
    esperada.maximizable = false;
    esperada.decorations = false;
    esperada.stays_on_start_page = true;
    EXPECT_EQ(v.label, "main");
    EXPECT_EQ(v.url.kind, tela::WindowContent::Kind::App);
    EXPECT_EQ(v.url.value, "index.html");
    // Comparing this tuple checks each listed field against a default WindowConfig that has only
    // the installer's settings applied, so any other default the window changed would fail the
    // test.
    auto campos = [](const tela::WindowConfig& w) {
        return std::tuple{w.title,
                          w.width,
                          w.height,
                          w.x,
                          w.y,
                          w.min_width,
                          w.max_width,
                          w.center,
                          w.resizable,
                          w.maximizable,
                          w.minimizable,
                          w.closable,
                          w.decorations,
                          w.shadow,
                          w.visible,
                          w.focus,
                          w.focusable,
                          w.create,
                          w.transparent,
                          w.maximized,
                          w.fullscreen,
                          w.always_on_top,
                          w.skip_taskbar,
                          w.drag_drop_enabled,
                          w.stays_on_start_page,
                          w.browser_accelerator_keys,
                          w.zoom_hotkeys_enabled,
                          w.incognito,
                          w.use_https_scheme,
                          w.user_agent,
                          w.additional_browser_args,
                          w.data_directory};
    };
    EXPECT_EQ(campos(v), campos(esperada));
}

TEST_F(ContextoInstalador, ServesThePageAndItsTwoFonts) {
    const tela::Assets& archivos = *contexto->assets;
    std::vector<std::string_view> claves;
    // The expected list is sorted, so entries() must yield its keys in that order.
    for (const auto& [clave, comprimido] : archivos.entries())
        claves.push_back(clave);
    EXPECT_EQ(claves, (std::vector<std::string_view>{"/fuentes/bricolage.woff2",
                                                     "/fuentes/hanken.woff2", "/index.html"}));
    auto pagina = archivos.get("/index.html");
    ASSERT_TRUE(pagina.has_value());
    // On failure the message shows the first 20 bytes that were served.
    EXPECT_TRUE(pagina->starts_with("<!doctype html>")) << pagina->substr(0, 20);
    for (const char* fuente : {"/fuentes/bricolage.woff2", "/fuentes/hanken.woff2"}) {
        auto bytes = archivos.get(fuente);
        ASSERT_TRUE(bytes.has_value()) << fuente;
        // "wOF2" is the WOFF2 signature, so get must return each font as its original bytes.
        EXPECT_TRUE(bytes->starts_with("wOF2")) << fuente;
    }
    // No hashes are recorded for the page, in line with the absent CSP checked earlier.
    EXPECT_TRUE(archivos.csp_hashes("/index.html").empty());
}

TEST_F(ContextoInstalador, GrantsTheDefaultCommandsAndDraggingToLocalPagesOfMain) {
    const tela::Authority& a = contexto->authority;
    std::vector<std::string> esperadas = tela::testing::core_default_keys();
    esperadas.push_back("plugin:window|start_dragging");
    // Sorted, because the keys read from a.allowed are compared in order.
    std::sort(esperadas.begin(), esperadas.end());
    std::vector<std::string> claves;
    // Each allowed command must have exactly one entry: local pages of window main, no webviews
    // and no scope.
    for (const auto& [clave, entradas] : a.allowed) {
        claves.push_back(clave);
        ASSERT_EQ(entradas.size(), 1u) << clave;
        EXPECT_EQ(entradas[0].context.kind, tela::ExecutionContext::Kind::Local) << clave;
        ASSERT_EQ(entradas[0].windows.size(), 1u) << clave;
        EXPECT_EQ(entradas[0].windows[0].text(), "main") << clave;
        EXPECT_TRUE(entradas[0].webviews.empty()) << clave;
        EXPECT_FALSE(entradas[0].scope.has_value()) << clave;
    }
    EXPECT_EQ(claves, esperadas);
    // Because claves must equal esperadas, this count pins the size of the default set as well.
    EXPECT_EQ(claves.size(), 98u);
    EXPECT_TRUE(a.denied.empty());
    EXPECT_TRUE(a.command_scopes.empty());
    EXPECT_TRUE(a.global_scopes.empty());
    // The installer's own commands need no entry in the table, which the next test relies on.
    EXPECT_FALSE(a.app_commands_need_grant);
    // The catalogue holds only what add_core_groups adds.
    EXPECT_EQ(contexto->catalogue.size(), 10u);
}

TEST_F(ContextoInstalador, AdmitsTheInstallersCommandsFromLocalPagesOnly) {
    const tela::Authority& a = contexto->authority;
    const tela::PageOrigin local{true, "tela://localhost/index.html"};
    const tela::PageOrigin remota{false, "https://example.com/"};
    auto admitir = [&](std::string_view nombre, const tela::PageOrigin& origen,
                       std::string_view ventana = "main") {
        // The window label is passed as both the window name and the webview name.
        auto ruta = tela::admit(a, nombre, ventana, ventana, origen);
        return ruta ? std::string("ok") : ruta.error().message;
    };
    // Because app commands need no grant, every name from a local page of main is admitted, even
    // "otro"; from a remote origin every one is refused.
    for (const char* nombre : {"estado", "instalar", "abrir", "cerrar", "minimizar", "otro"}) {
        EXPECT_EQ(admitir(nombre, local), "ok") << nombre;
        EXPECT_EQ(admitir(nombre, remota), tela::not_allowed_message(nombre)) << nombre;
    }
    EXPECT_EQ(admitir("plugin:window|start_dragging", local), "ok");
    EXPECT_EQ(admitir("plugin:window|internal_toggle_maximize", local), "ok");
    // These window and app commands are not in the grant, so even local pages of main are refused
    // them.
    for (const char* nombre :
         {"plugin:window|minimize", "plugin:window|close", "plugin:window|maximize",
          "plugin:window|set_position", "plugin:app|exit", "plugin:window|hide"})
        EXPECT_EQ(admitir(nombre, local), tela::not_allowed_message(nombre)) << nombre;
    // Dragging is granted to local pages only.
    EXPECT_EQ(admitir("plugin:window|start_dragging", remota),
              tela::not_allowed_message("plugin:window|start_dragging"));
    // Every grant names main alone, so another window is refused even a core command.
    EXPECT_EQ(admitir("plugin:window|title", local, "otra"),
              tela::not_allowed_message("plugin:window|title"));
}

} // namespace
