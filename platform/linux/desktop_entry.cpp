/*
 * Reads and edits desktop-entry text as string views into the text, without touching files.
 * lines_of and trim underlie every lookup. entry_value and with_group_value find or set a key
 * below a group header, exec_words and exec_argument read and quote Exec values, and
 * desktop_folder_from reads user-dirs.dirs text.
 */
#include "platform/linux/desktop_entry.hpp"

#include "platform/env.hpp"

namespace platform::desktop {

namespace fs = std::filesystem;

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // A last line feed leaves empty text and ends the loop, so "a\n" gives one line, while
        // "a\n\n" gives "a" and "".
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

namespace {

// The key of a "key=value" line, trimmed; empty for any other line.
std::string_view key_of(std::string_view line) {
    std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
}

std::string unescape_string(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        char e = value[++i];
        out += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    }
    return out;
}

} // namespace

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A carriage return is stripped only at the end, so a CRLF line loses it but one at the start
    // stays.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<fs::path> xdg_dir(const char* variable, const char* fallback) {
    if (auto v = folder_env(variable))
        return v;
    // A HOME that is set but empty gives none rather than a relative fallback.
    if (auto home = env("HOME"); home && !home->empty())
        return fs::path(*home) / fallback;
    return std::nullopt;
}

std::string string_value(std::string_view text) {
    std::string out;
    // Each of these four escapes maps back to its character in unescape_string.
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

std::optional<std::vector<std::string>> exec_words(std::string_view value) {
    // String escapes are undone before quoting is read, so a doubled backslash in the file reaches
    // the quote rules as one backslash.
    const std::string text = unescape_string(value);
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside quotes a backslash takes the next character literally, "%%" becomes "%", and any
        // other % stays as it is.
        if (quoted) {
            if (c == '\\' && i + 1 < text.size()) {
                word += text[++i];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
                word += '%';
                ++i;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (c == '"') {
            // A quote starts a word even when nothing follows, so "" yields one empty argument.
            quoted = in_word = true;
        } else if (c == '%' && i + 1 < text.size()) {
            if (text[++i] == '%') {
                word += '%';
                in_word = true;
            }
        } else {
            word += c;
            in_word = true;
        }
    }
    // An unclosed quote makes the whole value none, not a partial word list.
    if (quoted)
        return std::nullopt;
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

std::optional<std::string> entry_value(std::string_view text, std::string_view key) {
    bool in_group = false;
    for (std::string_view line : lines_of(text)) {
        std::string_view t = trim(line);
        // Every header switches groups, so keys count only between [Desktop Entry] and the next
        // header. The first match wins.
        if (t.starts_with('[')) {
            in_group = t == "[Desktop Entry]";
            continue;
        }
        if (in_group && key_of(t) == key) {
            // key_of matched, so the line has an '='. The blanks after it are dropped, and the
            // rest, escapes included, is returned raw.
            std::string_view value = t.substr(t.find('=') + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            return std::string(value);
        }
    }
    return std::nullopt;
}

std::string with_group_value(std::string_view text, std::string_view group, std::string_view key,
                             std::string_view value, NewGroup where) {
    const std::string header = std::string("[").append(group).append("]");
    const std::string line = std::string(key) + "=" + std::string(value);
    std::vector<std::string> out;
    bool in_group = false, written = false;
    // The new key goes after the group's last key, before any blank lines that end it.
    auto add = [&] {
        auto at = out.end();
        // For "[G]", "a=1", "" and key b, the new line lands between "a=1" and the blank line.
        while (at != out.begin() && trim(*(at - 1)).empty())
            --at;
        out.insert(at, line);
        written = true;
    };
    for (std::string_view l : lines_of(text)) {
        std::string_view t = trim(l);
        if (t.starts_with('[')) {
            // A header that closes the target group without the key adds the key before that
            // header.
            if (in_group && !written)
                add();
            in_group = t == header;
        } else if (in_group && key_of(t) == key) {
            // The first occurrence is replaced in place. Later duplicates in the group skip the
            // push, and the continue drops them.
            if (!written)
                out.push_back(line);
            written = true;
            continue;
        }
        out.emplace_back(l);
    }
    if (in_group && !written)
        add();
    // Still unwritten only when the group is missing.
    if (!written && where == NewGroup::first) {
        // The header and line go before everything, comments included.
        out.insert(out.begin(), {header, line});
    } else if (!written) {
        // The new group is set off by a blank line unless the text is empty or already ends in
        // one.
        if (!out.empty() && !trim(out.back()).empty())
            out.emplace_back();
        out.insert(out.end(), {header, line});
    }
    std::string result;
    for (const std::string& l : out)
        result += l + "\n";
    return result;
}

std::string with_entry_value(std::string_view text, std::string_view key, std::string_view value) {
    return with_group_value(text, "Desktop Entry", key, value, NewGroup::first);
}

fs::path desktop_folder_from(std::string_view user_dirs, const fs::path& home) {
    for (std::string_view line : lines_of(user_dirs)) {
        std::string_view t = trim(line);
        if (key_of(t) != "XDG_DESKTOP_DIR")
            continue;
        std::string_view value = trim(t.substr(t.find('=') + 1));
        // Only a double-quoted value counts. An unquoted line is skipped, and a later line may
        // still match.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        std::string path;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            // A backslash escapes the next character, except just before the closing quote, where
            // it is kept as a character.
            if (value[i] == '\\' && i + 2 < value.size())
                ++i;
            path += value[i];
        }
        if (path == "$HOME")
            return home;
        // Only a leading $HOME is expanded: "$HOME/Bureau" gives home/Bureau through substr(6).
        if (path.starts_with("$HOME/"))
            return home / path.substr(6);
        // A relative path not based on $HOME is ignored, so the loop moves on to later lines or
        // the default.
        if (path.starts_with('/'))
            return path;
    }
    return home / "Desktop";
}

std::string exec_argument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        // For a%b$c the result is "a%%b\$c", quotes included.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace platform::desktop
