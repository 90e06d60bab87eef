/*
 * Checks that the configuration record sets the identity, the "brownfield" pattern, the web
 * folder, one deep-link plug-in and the bundle tree. It also checks that every other field stays
 * absent, empty or off. Optional fields are tested with `has_value`, so an empty value where the
 * field should be absent still fails. The bundle test compares the whole tree, so any extra or
 * missing key shows up.
 */
#include <gtest/gtest.h>

#include "corvanil/producto.hpp"
#include "shell/config/configuracion.hpp"

namespace {

TEST(Configuracion, IdentityAppAndBuildSections) {
    const tela::Config c = corvanil::configuracion_escritorio();
    EXPECT_EQ(c.product_name, producto::nombre);
    EXPECT_EQ(c.version, producto::version);
    EXPECT_EQ(c.identifier, producto::identificador);
    // Neither a main binary name nor a schema is set.
    EXPECT_FALSE(c.main_binary_name.has_value());
    EXPECT_FALSE(c.schema.has_value());

    // The window list stays empty, since an entry here would create a second "main".
    EXPECT_TRUE(c.app.windows.empty()); // "main" is built in code
    const tela::SecurityConfig& s = c.app.security;
    EXPECT_FALSE(s.csp.has_value());
    EXPECT_FALSE(s.dev_csp.has_value());
    EXPECT_FALSE(s.freeze_prototype);
    EXPECT_FALSE(s.dangerous_disable_asset_csp_modification);
    EXPECT_FALSE(s.asset_protocol_enabled);
    EXPECT_TRUE(s.asset_protocol_scope.empty());
    EXPECT_EQ(s.pattern, "brownfield");
    EXPECT_TRUE(s.capabilities.empty()); // the window's grant lives in the authority
    EXPECT_FALSE(s.headers.has_value());
    EXPECT_FALSE(c.app.tray_icon.has_value());
    EXPECT_FALSE(c.app.with_global_page_api);
    EXPECT_FALSE(c.app.macos_private_api);
    EXPECT_FALSE(c.app.enable_gtk_app_id);

    EXPECT_EQ(c.build.frontend_dist, "../web");
    EXPECT_FALSE(c.build.dev_url.has_value());
    EXPECT_FALSE(c.build.before_dev_command.has_value());
    EXPECT_FALSE(c.build.before_build_command.has_value());
    EXPECT_FALSE(c.build.before_bundle_command.has_value());
    EXPECT_FALSE(c.build.features.has_value()); // absent, not an empty list
    EXPECT_FALSE(c.build.runner.has_value());
    EXPECT_TRUE(c.build.additional_watch_folders.empty());
}

TEST(Configuracion, DeepLinkPluginHoldsTheOneScheme) {
    const tela::Config c = corvanil::configuracion_escritorio();
    ASSERT_EQ(c.plugins.size(), 1u);
    // `size` is 1 and the name is present, so no other plug-in carries settings.
    ASSERT_TRUE(c.plugins.contains("deep-link"));
    // The whole plug-in value is compared, so a second scheme or any extra key would fail.
    EXPECT_EQ(c.plugins.at("deep-link"),
              lib::Json::parse(R"({"desktop": {"schemes": ["corvanil"]}})"));
}

// Values the record gives are present and absent ones are keys left out (the whole tree is
// compared, so an extra key fails); the icon list keeps its order.
TEST(Configuracion, BundleSection) {
    const lib::OrderedJson bundle = corvanil::configuracion_escritorio().bundle;
    const lib::Json esperado = lib::Json::parse(R"({
        "active": true,
        "targets": "all",
        "createUpdaterArtifacts": false,
        "icon": ["icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                 "icons/icon.icns", "icons/icon.ico"],
        "useLocalToolsDir": false,
        "windows": {
            "allowDowngrades": true,
            "webviewInstallMode": {"type": "downloadBootstrapper", "silent": true},
            "tsp": false
        },
        "linux": {
            "deb": {"files": {}},
            "rpm": {"release": "1", "epoch": 0, "files": {}},
            "appimage": {"bundleMediaFramework": false, "files": {}}
        },
        "macOS": {
            "minimumSystemVersion": "10.13",
            "hardenedRuntime": true,
            "files": {},
            "dmg": {
                "windowSize": {"width": 660, "height": 400},
                "appPosition": {"x": 180, "y": 170},
                "applicationFolderPosition": {"x": 480, "y": 170}
            }
        },
        "iOS": {"minimumSystemVersion": "15.0"},
        "android": {"minSdkVersion": 24, "autoIncrementVersionCode": false}
    })");
    // Reparsing the dump into unordered JSON ignores the order of keys in objects but keeps the
    // order of arrays. On failure, the actual tree is printed indented by two.
    EXPECT_EQ(lib::Json::parse(bundle.dump()), esperado) << bundle.dump(2);
}

} // namespace
