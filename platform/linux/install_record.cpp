/*
 * Finds where a product is installed: the folder recorded in the user's settings under the group
 * "<product>/<product>" when it holds an absolute path, else "<local app data>/<product>".
 * record_install_folder writes that folder into the same group's value named "", keeping the
 * group's other values. No folder is found when neither is available.
 */
#include "platform/install_record.hpp"

#include <string>

#include "platform/env.hpp"
#include "platform/user_settings.hpp"

namespace platform {

namespace fs = std::filesystem;

std::string install_record_group(std::string_view product) {
    // "Foo" gives "Foo/Foo".
    return std::string(product) + "/" + std::string(product);
}

std::optional<fs::path> default_install_folder(std::string_view product) {
    auto local = local_app_data();
    if (!local)
        return std::nullopt;
    return *local / std::string(product);
}

std::optional<fs::path> recorded_install_folder(std::string_view product) {
    auto record = read_settings(install_record_group(product));
    if (!record)
        return std::nullopt;
    auto folder = setting_value(*record, "");
    // A relative folder would depend on whoever runs the program next, so it counts as none.
    if (!folder || folder->empty() || !fs::path(*folder).is_absolute())
        return std::nullopt;
    return fs::path(*folder);
}

std::optional<fs::path> install_folder(std::string_view product) {
    if (auto recorded = recorded_install_folder(product))
        return recorded;
    return default_install_folder(product);
}

lib::Status record_install_folder(std::string_view product, const fs::path& folder) {
    std::string group = install_record_group(product);
    // A group that cannot be read starts out empty, so what is written holds only the folder.
    SettingValues record = read_settings(group).value_or(SettingValues{});
    set_setting_value(record, "", folder.string());
    return write_settings(group, record);
}

} // namespace platform
