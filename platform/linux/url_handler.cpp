/*
 * Builds the text of the desktop entry that handles a URL scheme, along with its file name. Also
 * edits mimeapps.list text to set or remove the scheme's default handler.
 */
#include "platform/linux/url_handler.hpp"

#include "platform/linux/desktop_entry.hpp"

namespace platform::desktop {

std::string url_handler_file_name(std::string_view app_id, std::string_view scheme) {
    return std::string(app_id) + "-" + std::string(scheme) + "-handler.desktop";
}

std::string url_handler_entry(std::string_view app_name, std::string_view scheme,
                              const std::filesystem::path& program) {
    // exec_argument quotes the program path, and %u is the field code for one URL. string_value
    // then escapes the whole value once more for the entry.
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
    // With the group missing, it is appended at the end of the file.
    return with_group_value(existing, "Default Applications", mime_type,
                            std::string(desktop_file) + ";", NewGroup::last);
}

std::string mimeapps_without_default(std::string_view existing, std::string_view mime_type,
                                     std::string_view desktop_file) {
    std::string text;
    bool in_section = false;
    for (std::string_view line : lines_of(existing)) {
        std::string_view t = trim(line);
        // Each section header resets the flag, so only lines under Default Applications can be
        // dropped.
        if (t.starts_with('['))
            in_section = t == "[Default Applications]";
        auto eq = t.find('=');
        // Keys are compared trimmed, so "x-scheme-handler/corvanil = h.desktop;" matches.
        if (in_section && eq != std::string_view::npos && trim(t.substr(0, eq)) == mime_type) {
            std::string_view value = trim(t.substr(eq + 1));
            // One trailing semicolon is removed, then the value must equal desktop_file exactly.
            // Any other handler's line is kept.
            if (value.ends_with(';'))
                value.remove_suffix(1);
            if (value == desktop_file)
                continue;
        }
        // Kept lines are written untrimmed, each followed by "\n".
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace platform::desktop
