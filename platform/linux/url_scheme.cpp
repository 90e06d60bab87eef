#include "platform/url_scheme.hpp"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/env.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Escapes of a value of type string in a desktop entry.
std::string escape_string_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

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

std::optional<fs::path> xdg_dir(const char* variable, const char* fallback) {
    if (auto v = env(variable); v && !v->empty())
        return fs::path(*v);
    if (auto home = env("HOME"); home && !home->empty())
        return fs::path(*home) / fallback;
    return std::nullopt;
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
    text += "Name=" + escape_string_value(app_name) + "\n";
    text += "Exec=" + escape_string_value(exec) + "\n";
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
        while (at != out.begin() && trim(*(at - 1)).empty())
            --at;
        out.insert(at, entry);
    };
    bool in_section = false, section_seen = false, written = false;
    for (const std::string& line : lines) {
        std::string_view t = trim(line);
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
            if (eq != std::string_view::npos && trim(t.substr(0, eq)) == mime_type) {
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
        if (!out.empty() && !trim(out.back()).empty())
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
    auto data = xdg_dir("XDG_DATA_HOME", ".local/share");
    auto config = xdg_dir("XDG_CONFIG_HOME", ".config");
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

} // namespace platform
