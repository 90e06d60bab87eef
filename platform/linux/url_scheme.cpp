#include "platform/url_scheme.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/env.hpp"
#include "platform/linux/desktop_entry.hpp"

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

// Written beside the target and renamed over it, so a reader never sees half a file.
lib::Status write_file(const fs::path& path, std::string_view text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return lib::error("cannot create " + path.parent_path().string() + ": " + ec.message());
    fs::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return lib::error("cannot write " + temp.string());
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return lib::error("cannot write " + path.string() + ": " + ec.message());
    }
    return {};
}

} // namespace

std::string url_handler_file_name(std::string_view app_id, std::string_view scheme) {
    return std::string(app_id) + "-" + std::string(scheme) + "-handler.desktop";
}

std::string desktop_exec_argument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string url_handler_entry(std::string_view app_name, std::string_view scheme,
                              const fs::path& program) {
    std::string exec = desktop_exec_argument(program.string()) + " %u";
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + desktop::string_value(app_name) + "\n";
    text += "Exec=" + desktop::string_value(exec) + "\n";
    text += "Terminal=false\n";
    text += "NoDisplay=true\n";
    text += "MimeType=x-scheme-handler/" + std::string(scheme) + ";\n";
    return text;
}

std::string mimeapps_with_default(std::string_view existing, std::string_view mime_type,
                                  std::string_view desktop_file) {
    const std::string entry = std::string(mime_type) + "=" + std::string(desktop_file) + ";";
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < existing.size();) {
        std::size_t end = existing.find('\n', pos);
        if (end == std::string_view::npos)
            end = existing.size();
        lines.emplace_back(existing.substr(pos, end - pos));
        pos = end + 1;
    }

    std::vector<std::string> out;
    // Goes before the section's trailing blank lines.
    auto add_entry = [&] {
        auto at = out.end();
        while (at != out.begin() && desktop::trim(*(at - 1)).empty())
            --at;
        out.insert(at, entry);
    };
    bool in_section = false, section_seen = false, written = false;
    for (const std::string& line : lines) {
        std::string_view t = desktop::trim(line);
        if (t.starts_with('[')) {
            if (in_section && !written) {
                add_entry();
                written = true;
            }
            in_section = t == "[Default Applications]";
            section_seen = section_seen || in_section;
            out.push_back(line);
            continue;
        }
        if (in_section) {
            auto eq = t.find('=');
            if (eq != std::string_view::npos && desktop::trim(t.substr(0, eq)) == mime_type) {
                if (!written)
                    out.push_back(entry);
                written = true;
                continue;
            }
        }
        out.push_back(line);
    }
    if (in_section && !written)
        add_entry();
    if (!section_seen) {
        if (!out.empty() && !desktop::trim(out.back()).empty())
            out.emplace_back();
        out.emplace_back("[Default Applications]");
        out.push_back(entry);
    }

    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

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

    const std::string file_name = url_handler_file_name(app_id, scheme);
    if (auto s = write_file(*data / "applications" / file_name,
                            url_handler_entry(app_name, scheme, program));
        !s)
        return s;

    const fs::path list = *config / "mimeapps.list";
    std::string existing;
    if (auto s = read_file(list, existing); !s)
        return s;
    return write_file(list, mimeapps_with_default(
                                existing, "x-scheme-handler/" + std::string(scheme), file_name));
}

std::string mimeapps_without_default(std::string_view existing, std::string_view mime_type,
                                     std::string_view desktop_file) {
    std::string text;
    bool in_section = false;
    for (std::size_t pos = 0; pos < existing.size();) {
        std::size_t end = existing.find('\n', pos);
        if (end == std::string_view::npos)
            end = existing.size();
        std::string_view line = existing.substr(pos, end - pos);
        pos = end + 1;
        std::string_view t = desktop::trim(line);
        if (t.starts_with('['))
            in_section = t == "[Default Applications]";
        auto eq = t.find('=');
        if (in_section && eq != std::string_view::npos &&
            desktop::trim(t.substr(0, eq)) == mime_type) {
            std::string_view value = desktop::trim(t.substr(eq + 1));
            if (value.ends_with(';'))
                value.remove_suffix(1);
            if (value == desktop_file)
                continue;
        }
        text += line;
        text += '\n';
    }
    return text;
}

lib::Status unregister_url_scheme(std::string_view app_id, std::string_view scheme,
                                  const fs::path& program) {
    auto data = desktop::xdg_dir("XDG_DATA_HOME", ".local/share");
    auto config = desktop::xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!data || !config || !valid_scheme(scheme) || app_id.empty() ||
        app_id.find('/') != std::string_view::npos)
        return {};
    const std::string file_name = url_handler_file_name(app_id, scheme);
    const fs::path entry = *data / "applications" / file_name;
    std::string text;
    if (auto s = read_file(entry, text); !s)
        return s;
    auto exec = desktop::entry_value(text, "Exec");
    const std::string ours = desktop::string_value(desktop_exec_argument(program.string()) + " %u");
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
    std::string updated =
        mimeapps_without_default(existing, "x-scheme-handler/" + std::string(scheme), file_name);
    if (updated == existing)
        return {};
    return write_file(list, updated);
}

} // namespace platform
