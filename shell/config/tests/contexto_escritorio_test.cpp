/*
 * Builds the context once, on the configuration thread as the start-up does, and checks its
 * members. It checks that the embedded files hold only the compressed redirect page. It checks the
 * package description, the icon and the sizes of the catalogue and grant. A second test table
 * shows that the page follows the base URL it was generated with.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "corvanil/producto.hpp"
#include "framework/config_thread.hpp"
#include "lib/brotli.hpp"
#include "shell/config/contexto_escritorio.hpp"

namespace corvanil::prueba {
// Tables generated for the test build: one for the test base URL and one for the local address.
extern const tela::EmbeddedTable pagina;
extern const tela::EmbeddedTable pagina_local;
} // namespace corvanil::prueba

namespace {

std::string pagina_esperada(const std::string& url_base) {
    return "<!doctype html><meta charset=\"utf-8\"><title>Corvanil</title>"
           "<script>location.replace(\"" +
           url_base + "/\")</script>\r\n";
}

// Built as the start-up builds it: on its own thread with the configuration stack. None when
// the thread ended in a fatal error.
std::optional<tela::Context> construir() {
    // Gives none when the thread ended in a fatal error, and SetUp then fails each test.
    return tela::make_on_config_thread(
        [] { return corvanil::contexto_escritorio(corvanil::prueba::pagina); });
}

class ContextoEscritorio : public ::testing::Test {
protected:
    // Built once for the whole suite and kept on the heap until teardown. All tests share it.
    static void SetUpTestSuite() { construido = new std::optional<tela::Context>(construir()); }
    static void TearDownTestSuite() {
        delete construido;
        construido = nullptr;
    }
    void SetUp() override {
        // A failed build stops each test here, before `value` is called.
        ASSERT_TRUE(construido && construido->has_value());
        contexto = &construido->value();
    }
    static std::optional<tela::Context>* construido;
    const tela::Context* contexto = nullptr;
};
std::optional<tela::Context>* ContextoEscritorio::construido = nullptr;

TEST_F(ContextoEscritorio, ServesOnlyTheRedirectPage) {
    const tela::Assets& archivos = *contexto->assets;
    EXPECT_EQ(archivos.get("/index.html"), pagina_esperada(CORVANIL_URL_BASE_PRUEBA));
    // Lookups are exact: no missing slash, case change, trailing slash, doubled slash or space
    // matches.
    for (const char* ruta : {"index.html", "/", "", "/INDEX.HTML", "/index.htm", "/index.html/",
                             "//index.html", "/index.html ", "/favicon.ico"})
        EXPECT_FALSE(archivos.get(ruta).has_value()) << ruta;

    const auto entradas = archivos.entries();
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_EQ(entradas[0].first, "/index.html");
    // The stored bytes differ from the page and decompress to it.
    EXPECT_EQ(lib::brotli_decompress(entradas[0].second),
              pagina_esperada(CORVANIL_URL_BASE_PRUEBA)); // stored compressed
    EXPECT_NE(entradas[0].second, pagina_esperada(CORVANIL_URL_BASE_PRUEBA));

    // No CSP hashes are given, either for the page or for a path that is not stored.
    for (const char* ruta : {"/index.html", "/otra.html"})
        EXPECT_TRUE(archivos.csp_hashes(ruta).empty()) << ruta;
}

TEST_F(ContextoEscritorio, PageFollowsTheBaseUrlOfTheBuild) {
    const tela::EmbeddedTable& local = corvanil::prueba::pagina_local;
    ASSERT_EQ(local.files.size(), 1u);
    EXPECT_EQ(local.files[0].path, "/index.html");
    EXPECT_EQ(lib::brotli_decompress(local.files[0].compressed),
              pagina_esperada("https://127.0.0.1:8443"));
}

TEST_F(ContextoEscritorio, PackageDescription) {
    const tela::PackageInfo& p = contexto->package_info;
    EXPECT_EQ(p.name, producto::nombre);
    EXPECT_EQ(p.version, *lib::Version::parse(producto::version));
    // The parsed version prints back as the configuration's version text.
    EXPECT_EQ(p.version.to_string(), *contexto->config.version);
    EXPECT_EQ(p.authors, "");
    // Holds for a Linux build, where the platform name is "Linux".
    EXPECT_EQ(p.description, "Corvanil para Linux");
    EXPECT_EQ(p.package_name, "corvanil");
}

TEST_F(ContextoEscritorio, Members) {
    const tela::Config& c = contexto->config;
    EXPECT_EQ(c.identifier, producto::identificador);
    EXPECT_TRUE(c.app.windows.empty());
    EXPECT_TRUE(c.app.security.capabilities.empty());
    EXPECT_EQ(c.plugins.at("deep-link")["desktop"]["schemes"],
              lib::Json::array({producto::esquema_url}));

    ASSERT_TRUE(contexto->default_window_icon.has_value());
    const tela::Image& icono = *contexto->default_window_icon;
    EXPECT_EQ(icono.width, 32u);
    EXPECT_EQ(icono.height, 32u);
    // Four bytes per pixel: 32 × 32 × 4 = 4096.
    EXPECT_EQ(icono.rgba.size(), 32u * 32u * 4u);
    EXPECT_FALSE(contexto->app_icon.has_value());

    // 12 command groups in the catalogue, and 97 keys granted.
    EXPECT_EQ(contexto->catalogue.size(), 12u);
    EXPECT_EQ(contexto->authority.allowed.size(), 97u);
    EXPECT_TRUE(contexto->plugin_scripts.empty());
    EXPECT_FALSE(contexto->page_api_script.has_value());
}

} // namespace
