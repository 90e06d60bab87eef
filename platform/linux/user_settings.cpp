/*
 * Stores named groups of settings as text files "<group>.conf" beneath the roaming app-data
 * folder, one escaped "name=value" per line. Every public function maps the group through
 * group_file first. read_settings parses a size-bounded read, and write_settings serializes and
 * replaces the whole file. remove_settings deletes the file, and save_settings keeps it for a
 * RestorePoint. A SettingValues list is searched in order by name; set_setting_value keeps a
 * name's first position.
 */
#include "platform/user_settings.hpp"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "platform/env.hpp"
#include "platform/files.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Groups are files "<name>.conf" under the roaming folder; a file larger than this is not ours.
constexpr std::size_t largest_group = 1 << 20;

// Each slash-separated part must be non-empty and neither "." nor "..". "app/window" becomes
// <root>/app/window.conf, while "/app", "app/" and "app//window" give none.
std::optional<fs::path> group_file(std::string_view group) {
    auto root = roaming_app_data();
    if (!root || group.empty())
        return std::nullopt;
    fs::path file = *root;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = group.find('/', start);
        std::string_view part = group.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        if (end == std::string_view::npos) {
            file /= std::string(part) + ".conf";
            return file;
        }
        file /= part;
        start = end + 1;
    }
}

// One value a line, "name=value"; a backslash escapes "\", "=", a line feed and a carriage return.
void escape_into(std::string& out, std::string_view text) {
    // Escaping '=' lets a name hold one, since parse splits each line at its first unescaped '='.
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '=':
            out += "\\=";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

std::string serialize(const SettingValues& values) {
    // Values are written in list order, each line ended by a line feed.
    std::string out;
    for (const auto& [name, value] : values) {
        escape_into(out, name);
        out += '=';
        escape_into(out, value);
        out += '\n';
    }
    return out;
}

SettingValues parse(std::string_view text) {
    SettingValues values;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is still parsed.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::string name, value;
        std::string* into = &name;
        bool has_separator = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            // A backslash at the line's end stays a literal backslash. An escaped character other
            // than n or r stands for itself, so "\=" gives '=' and "\\" one backslash.
            if (c == '\\' && i + 1 < line.size()) {
                char e = line[++i];
                *into += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
            } else if (c == '=' && !has_separator) {
                has_separator = true;
                into = &value;
            } else {
                *into += c;
            }
        }
        // A line without an unescaped '=' is dropped. A repeated name keeps its first position and
        // its last value.
        if (has_separator)
            set_setting_value(values, name, std::move(value));
    }
    return values;
}

} // namespace

std::optional<SettingValues> read_settings(std::string_view group) {
    auto file = group_file(group);
    if (!file)
        return std::nullopt;
    // None both for an invalid group and whenever read_regular_file gives none under the
    // largest_group limit.
    auto bytes = read_regular_file(*file, largest_group);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

lib::Status write_settings(std::string_view group, const SettingValues& values) {
    auto file = group_file(group);
    if (!file)
        return lib::error("invalid settings group: " + std::string(group));
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    // The error text takes the form "<message> (os error <n>)".
    if (ec)
        return lib::error(ec.message() + " (os error " + std::to_string(ec.value()) + ")");
    // Replaced at once: a reader never sees half a group.
    return replace_file(*file, serialize(values), 0600);
}

lib::Status remove_settings(std::string_view group) {
    auto file = group_file(group);
    if (!file)
        return lib::error("invalid settings group: " + std::string(group));
    remove_leftovers(*file);
    // ENOENT counts as success, so removing a group that was never written succeeds.
    if (::unlink(file->c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));
    return {};
}

lib::Result<RestorePoint> save_settings(std::string_view group) {
    auto file = group_file(group);
    if (!file)
        return lib::error("invalid settings group: " + std::string(group));
    // Kept with save_file, so a link at the group's path is kept as a link.
    return save_file(*file);
}

std::optional<std::string> setting_value(const SettingValues& values, std::string_view name) {
    for (const auto& [n, v] : values)
        if (n == name)
            return v;
    return std::nullopt;
}

void set_setting_value(SettingValues& values, std::string_view name, std::string value) {
    // The first entry of that name is replaced in place. A new name goes at the end, so serialize
    // writes it last.
    for (auto& [n, v] : values)
        if (n == name) {
            v = std::move(value);
            return;
        }
    values.emplace_back(std::string(name), std::move(value));
}

} // namespace platform
