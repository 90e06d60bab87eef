/*
 * Reads environment variables and from them picks the folders for local data, roaming settings and
 * temporary files. Each folder falls back through a fixed order of variables. A folder variable
 * counts only when it is set, non-empty and absolute.
 */
#include "platform/env.hpp"

#include <cstdlib>

namespace platform {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr)
        return std::nullopt;
    return std::string(v);
}

// A relative or empty value is treated as unset, so TEMP=tmp falls through to TMPDIR.
std::optional<std::filesystem::path> folder_env(const char* name) {
    auto v = env(name);
    if (!v || v->empty() || !std::filesystem::path(*v).is_absolute())
        return std::nullopt;
    return std::filesystem::path(*v);
}

namespace {
// A variable that is set but empty counts as unset, so HOME="" gives no folder rather than the
// relative ".local/share". A non-empty HOME is used even when it is relative.
std::optional<std::string> non_empty_env(const char* name) {
    auto v = env(name);
    if (v && v->empty())
        return std::nullopt;
    return v;
}
} // namespace

// LOCALAPPDATA when set, else XDG_DATA_HOME, else $HOME/.local/share.
std::optional<std::filesystem::path> local_app_data() {
    if (auto v = folder_env("LOCALAPPDATA"))
        return v;
    if (auto v = folder_env("XDG_DATA_HOME"))
        return v;
    if (auto v = non_empty_env("HOME"))
        return std::filesystem::path(*v) / ".local" / "share";
    return std::nullopt;
}

// XDG_CONFIG_HOME when set, else $HOME/.config.
std::optional<std::filesystem::path> roaming_app_data() {
    if (auto v = folder_env("XDG_CONFIG_HOME"))
        return v;
    if (auto v = non_empty_env("HOME"))
        return std::filesystem::path(*v) / ".config";
    return std::nullopt;
}

// TEMP when set, else TMPDIR, else /tmp.
std::filesystem::path temp_dir() {
    if (auto v = folder_env("TEMP"))
        return *v;
    if (auto v = folder_env("TMPDIR"))
        return *v;
    // The temporary folder never fails; it ends at /tmp.
    return "/tmp";
}

} // namespace platform
