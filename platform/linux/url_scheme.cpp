#include "platform/url_scheme.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/linux/desktop_entry.hpp"
#include "platform/linux/url_handler.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool valid_scheme(std::string_view scheme) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (scheme.empty() || !alpha(scheme.front()))
        return false;
    for (char c : scheme)
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

lib::Status read_file(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!fs::exists(path, ec) && !ec) {
            out.clear();
            return {};
        }
        return lib::error("cannot read " + path.string());
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return {};
}

// Replaced at once, so a reader never sees half a file; a file the user keeps elsewhere behind a
// link is written there, and the link stays.
lib::Status write_file(const fs::path& path, std::string_view text) {
    if (auto s = create_folders(path.parent_path()); !s)
        return lib::error("cannot create " + path.parent_path().string() + ": " +
                          s.error().message);
    if (auto s = replace_linked_file(path, text, 0644); !s)
        return lib::error("cannot write " + path.string() + ": " + s.error().message);
    return {};
}

} // namespace

lib::Status register_url_scheme(std::string_view app_id, std::string_view app_name,
                                std::string_view scheme, const fs::path& program) {
    if (!valid_scheme(scheme))
        return lib::error("invalid URL scheme: " + std::string(scheme));
    if (app_id.empty() || app_id.find('/') != std::string_view::npos || app_id == "." ||
        app_id == "..")
        return lib::error("invalid application identifier: " + std::string(app_id));
    auto data = desktop::xdg_dir("XDG_DATA_HOME", ".local/share");
    auto config = desktop::xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!data || !config)
        return lib::error("no home folder to register the URL scheme " + std::string(scheme));

    const std::string file_name = desktop::url_handler_file_name(app_id, scheme);
    if (auto s = write_file(*data / "applications" / file_name,
                            desktop::url_handler_entry(app_name, scheme, program));
        !s)
        return s;

    const fs::path list = *config / "mimeapps.list";
    std::string existing;
    if (auto s = read_file(list, existing); !s)
        return s;
    return write_file(list, desktop::mimeapps_with_default(
                                existing, "x-scheme-handler/" + std::string(scheme), file_name));
}

lib::Status unregister_url_scheme(std::string_view app_id, std::string_view scheme,
                                  const fs::path& program) {
    auto data = desktop::xdg_dir("XDG_DATA_HOME", ".local/share");
    auto config = desktop::xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!data || !config || !valid_scheme(scheme) || app_id.empty() ||
        app_id.find('/') != std::string_view::npos)
        return {};
    const std::string file_name = desktop::url_handler_file_name(app_id, scheme);
    const fs::path entry = *data / "applications" / file_name;
    std::string text;
    if (auto s = read_file(entry, text); !s)
        return s;
    auto exec = desktop::entry_value(text, "Exec");
    const std::string ours =
        desktop::string_value(desktop::exec_argument(program.string()) + " %u");
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    if (!exec || lower(*exec) != lower(ours))
        return {};
    if (::unlink(entry.c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));

    const fs::path list = *config / "mimeapps.list";
    std::string existing;
    if (auto s = read_file(list, existing); !s)
        return s;
    std::string updated = desktop::mimeapps_without_default(
        existing, "x-scheme-handler/" + std::string(scheme), file_name);
    if (updated == existing)
        return {};
    return write_file(list, updated);
}

} // namespace platform
