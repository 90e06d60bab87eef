/*
 * Tests the desktop-entry helpers on text given inline: exec_words splitting an Exec value after
 * undoing the file's quoting, entry_value and with_entry_value reading and replacing keys of the
 * [Desktop Entry] group only, and desktop_folder_from finding the desktop folder in a user-dirs
 * text for a given home. Each case table pairs an input with its expected result and names the
 * input when a check fails.
 */
#include "platform/linux/desktop_entry.hpp"

#include <gtest/gtest.h>

namespace platform::desktop {
namespace {

TEST(DesktopEntry, ExecWordsUndoTheFilesQuoting) {
    using Words = std::vector<std::string>;
    struct Case {
        std::string value;
        // std::nullopt where the value cannot be split at all, as with a quote left unclosed;
        // field codes such as %u and %f are dropped and %% reads as one %.
        std::optional<Words> words;
    } cases[] = {
        {"corvanil", Words{"corvanil"}},
        {"\"/home/ana/Corvanil/corvanil\" %u", Words{"/home/ana/Corvanil/corvanil"}},
        {"\"/a b/c\\\\\"d\" x", Words{"/a b/c\"d", "x"}}, // \\" in the file is \" in the value
        {"\"/p\\\\\\\\q\"", Words{"/p\\q"}},
        {"\"/50%%\" %f 100%%", Words{"/50%", "100%"}},
        {"a\\sb", Words{"a", "b"}},
        {"", Words{}},
        {"\"abierta", std::nullopt},
    };
    // Each case is checked on its own and reports its value, so one bad case does not hide the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(exec_words(c.value), c.words) << c.value;
    // What the entries write reads back as the same program.
    for (const char* p : {"/home/a b/c\"d`e$f\\g%h/corvanil", "/opt/x"})
        EXPECT_EQ(exec_words(string_value(exec_argument(p))), Words{p}) << p;
}

TEST(DesktopEntry, ValuesOfTheMainGroupOnly) {
    const std::string text = "# Exec=comentario\n[Desktop Entry]\nName=Corvanil\nExec = \"/a\"\n"
                             "Icon=x\n\n[Desktop Action nueva]\nExec=/otra\n";
    // Spaces around the "=" are skipped, while the commented line before the group and the Exec of
    // the action group are never taken.
    EXPECT_EQ(entry_value(text, "Exec"), "\"/a\"");
    EXPECT_EQ(entry_value(text, "Path"), std::nullopt);
    // The replaced line is written as key=value without spaces; every other line, comments and
    // other groups included, stays as it was.
    EXPECT_EQ(with_entry_value(text, "Exec", "\"/b\""),
              "# Exec=comentario\n[Desktop Entry]\nName=Corvanil\nExec=\"/b\"\nIcon=x\n\n"
              "[Desktop Action nueva]\nExec=/otra\n");
    // A key the group lacks is added after the group's last line, before the blank line and the
    // next group.
    EXPECT_EQ(with_entry_value("[Desktop Entry]\nName=C\n\n[Otra]\n", "Exec", "/b"),
              "[Desktop Entry]\nName=C\nExec=/b\n\n[Otra]\n");
}

TEST(DesktopEntry, DesktopFolderFromUserDirs) {
    struct Case {
        const char* user_dirs;
        // A relative or unquoted value, or none at all, falls back to Desktop in the home folder.
        const char* folder;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n", "/home/ana/Escritorio"},
        {"# c\nXDG_DOWNLOAD_DIR=\"$HOME/D\"\nXDG_DESKTOP_DIR=\"/datos/Mesa\"\n", "/datos/Mesa"},
        {"XDG_DESKTOP_DIR=\"$HOME/Mi \\\"mesa\\\"\"", "/home/ana/Mi \"mesa\""},
        {"XDG_DESKTOP_DIR=\"$HOME\"", "/home/ana"},
        {"XDG_DESKTOP_DIR=\"relativa\"", "/home/ana/Desktop"},
        {"XDG_DESKTOP_DIR=$HOME/sin-comillas", "/home/ana/Desktop"},
        {"", "/home/ana/Desktop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop_folder_from(c.user_dirs, "/home/ana"), c.folder) << c.user_dirs;
}

} // namespace
} // namespace platform::desktop
