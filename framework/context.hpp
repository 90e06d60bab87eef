#pragma once
// Everything a program's generated configuration hands to the framework.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/acl.hpp"
#include "framework/assets.hpp"
#include "framework/config.hpp"
#include "framework/image.hpp"
#include "framework/permissions.hpp"
#include "lib/semver.hpp"

namespace tela {

struct PackageInfo {
    std::string name;
    lib::Version version;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct Context {
    Config config;
    std::unique_ptr<Assets> assets;
    std::optional<Image> default_window_icon;
    std::optional<Image> app_icon;
    PackageInfo package_info;
    Catalogue catalogue;
    Authority authority;
    std::vector<std::string> plugin_scripts; // page scripts of plug-ins
    // Runs in every document of the main frame when config.app.with_global_page_api is on.
    std::optional<std::string> page_api_script;
};

} // namespace tela
