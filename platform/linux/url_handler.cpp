#include "platform/linux/url_handler.hpp"

#include <vector>

#include "platform/linux/desktop_entry.hpp"

namespace platform::desktop {

std::string url_handler_file_name(std::string_view app_id, std::string_view scheme) {
    return std::string(app_id) + "-" + std::string(scheme) + "-handler.desktop";
}

std::string url_handler_entry(std::string_view app_name, std::string_view scheme,
                              const std::filesystem::path& program) {
    std::string exec = exec_argument(program.string()) + " %u";
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + string_value(app_name) + "\n";
    text += "Exec=" + string_value(exec) + "\n";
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
        std::string_view t = trim(line);
        if (t.starts_with('['))
            in_section = t == "[Default Applications]";
        auto eq = t.find('=');
        if (in_section && eq != std::string_view::npos && trim(t.substr(0, eq)) == mime_type) {
            std::string_view value = trim(t.substr(eq + 1));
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

} // namespace platform::desktop
