/*
 * Registers a URL scheme's handler on the Linux desktop, saves that registration for later
 * restoring, and removes it again. The handler is a desktop entry under the XDG data folder, named
 * as the scheme's default in mimeapps.list under the XDG config folder. Each public function
 * checks the scheme and app id, then finds both paths through places_of. Registering writes the
 * entry before the list, so a failed entry write leaves the list untouched. Unregistering removes
 * the entry only when its Exec line names this program, then drops the default from the list.
 */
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
    // An empty scheme, or one starting with a digit, '+', '-' or '.', is refused: "web+app"
    // passes, "1app" does not.
    if (scheme.empty() || !alpha(scheme.front()))
        return false;
    for (char c : scheme)
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

// A missing file reads as empty text and succeeds, so a first registration starts a new
// mimeapps.list. Any other open failure is an error, including one where existence cannot be
// determined.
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
    // The parent folders are made first, so a first registration on a fresh account can still
    // write the entry.
    if (auto s = create_folders(path.parent_path()); !s)
        return lib::error("cannot create " + path.parent_path().string() + ": " +
                          s.error().message);
    if (auto s = replace_linked_file(path, text, 0644); !s)
        return lib::error("cannot write " + path.string() + ": " + s.error().message);
    return {};
}

// The id becomes part of the entry's file name, so an empty id, any slash, and a bare "." or ".."
// are refused.
bool valid_app_id(std::string_view app_id) {
    return !app_id.empty() && app_id.find('/') == std::string_view::npos && app_id != "." &&
           app_id != "..";
}

// The handler's desktop entry, and the list that makes it the scheme's default.
struct Places {
    std::string file_name;
    fs::path entry, list;
};

// None when either XDG folder cannot be found. For app "corv" and scheme "corv", the entry is
// <data>/applications/corv-corv-handler.desktop and the list is <config>/mimeapps.list.
std::optional<Places> places_of(std::string_view app_id, std::string_view scheme) {
    auto data = desktop::xdg_dir("XDG_DATA_HOME", ".local/share");
    auto config = desktop::xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!data || !config)
        return std::nullopt;
    std::string file_name = desktop::url_handler_file_name(app_id, scheme);
    return Places{file_name, *data / "applications" / file_name, *config / "mimeapps.list"};
}

} // namespace

lib::Status register_url_scheme(std::string_view app_id, std::string_view app_name,
                                std::string_view scheme, const fs::path& program) {
    if (!valid_scheme(scheme))
        return lib::error("invalid URL scheme: " + std::string(scheme));
    if (!valid_app_id(app_id))
        return lib::error("invalid application identifier: " + std::string(app_id));
    auto places = places_of(app_id, scheme);
    if (!places)
        return lib::error("no home folder to register the URL scheme " + std::string(scheme));

    if (auto s = write_file(places->entry, desktop::url_handler_entry(app_name, scheme, program));
        !s)
        return s;

    std::string existing;
    // The list is read, changed and written back whole; mimeapps_with_default keeps every
    // unrelated line.
    if (auto s = read_file(places->list, existing); !s)
        return s;
    return write_file(places->list,
                      desktop::mimeapps_with_default(
                          existing, "x-scheme-handler/" + std::string(scheme), places->file_name));
}

lib::Result<RestorePoint> save_url_scheme(std::string_view app_id, std::string_view scheme) {
    if (!valid_scheme(scheme) || !valid_app_id(app_id))
        return lib::error("invalid URL scheme or application identifier");
    auto places = places_of(app_id, scheme);
    if (!places)
        return lib::error("no home folder for the URL scheme " + std::string(scheme));
    // Each file as a link (unregistering removes the entry itself) and where it leads
    // (registering writes there); a file that is no link is kept once.
    RestorePoint point;
    for (auto save : {+[](const fs::path& p) { return save_file(p); },
                      +[](const fs::path& p) { return save_linked_file(p); }})
        for (const fs::path& record : {places->entry, places->list}) {
            // Four saves in this order: entry and list with save_file, then both with
            // save_linked_file. The first failure returns at once, and what was kept so far is
            // dropped.
            auto kept = save(record);
            if (!kept)
                return kept.error();
            point.add(std::move(kept).value());
        }
    return point;
}

lib::Status unregister_url_scheme(std::string_view app_id, std::string_view scheme,
                                  const fs::path& program) {
    // Invalid input or no home folder means nothing of this app's can be registered there, so
    // success is returned.
    auto places =
        valid_scheme(scheme) && valid_app_id(app_id) ? places_of(app_id, scheme) : std::nullopt;
    if (!places)
        return {};
    std::string text;
    if (auto s = read_file(places->entry, text); !s)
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
    // The entry goes only when its Exec, with ASCII letters lowered, equals this program's quoted
    // path followed by %u. Otherwise both files stay as they are and success is returned. A
    // missing entry reads as empty and ends here too.
    if (!exec || lower(*exec) != lower(ours))
        return {};
    // ENOENT counts as removed: the entry may vanish between the read and the unlink.
    if (::unlink(places->entry.c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));

    std::string existing;
    if (auto s = read_file(places->list, existing); !s)
        return s;
    std::string updated = desktop::mimeapps_without_default(
        existing, "x-scheme-handler/" + std::string(scheme), places->file_name);
    // An unchanged list is not rewritten.
    if (updated == existing)
        return {};
    return write_file(places->list, updated);
}

} // namespace platform
