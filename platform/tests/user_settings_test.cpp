/*
 * Tests settings groups and the install record, each inside its own scratch home. Home points the
 * configuration and local data roots at subfolders of the scratch folder. As a result, a group
 * "A/B" lands in config/A/B.conf, and the default install folder is local/<name>. The tests cover
 * exact round trips, whole replacement, removal, refused group names, refused non-regular files,
 * and how a recorded install folder overrides the default.
 */
#include "platform/user_settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/install_record.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Home : test_support::ScratchFolder {
    // The third argument 1 overwrites any value already set. The variables stay set after the
    // test, so each test builds its own Home.
    Home() : ScratchFolder("user-settings-test") {
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("LOCALAPPDATA", (root / "local").c_str(), 1);
    }
};

TEST(UserSettings, WrittenWholeAndReadBackWithAnyCharacters) {
    Home home;
    // These values cover the default value (empty name), "=" in a name, and newline, carriage
    // return and backslash in a value. They also include an empty value, and each must read back
    // unchanged and in order.
    SettingValues values = {
        {"", "/home/caja 1/Corvanil"},
        {"Con=igual", "línea\nsegunda\r\\fin="},
        {"Vacío", ""},
    };
    ASSERT_TRUE(write_settings("Corvanil/Corvanil", values));
    EXPECT_EQ(read_settings("Corvanil/Corvanil"), values);
    EXPECT_TRUE(fs::is_regular_file(home.root / "config" / "Corvanil" / "Corvanil.conf"));

    // Replaced whole; nothing of the temporary file stays beside it.
    ASSERT_TRUE(write_settings("Corvanil/Corvanil", {{"", "otra"}}));
    EXPECT_EQ(read_settings("Corvanil/Corvanil"), (SettingValues{{"", "otra"}}));
    // Exactly one entry remains in the group's folder: the .conf file itself, with no temporary
    // file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root / "config" / "Corvanil"),
                            fs::directory_iterator{}),
              1);

    ASSERT_TRUE(remove_settings("Corvanil/Corvanil"));
    EXPECT_FALSE(read_settings("Corvanil/Corvanil"));
    EXPECT_TRUE(remove_settings("Corvanil/Corvanil")) << "removing what is gone is no error";
}

TEST(UserSettings, InvalidGroupNamesAreRefused) {
    Home home;
    // Each of these names is empty, absolute, or has an empty part, "." or "..".
    for (const char* group : {"", "/abs", "a//b", "a/../b", "..", "a/.", "a/"}) {
        EXPECT_FALSE(write_settings(group, {{"", "x"}})) << group;
        EXPECT_FALSE(read_settings(group)) << group;
        EXPECT_FALSE(remove_settings(group)) << group;
    }
    EXPECT_FALSE(fs::exists(home.root / "b.conf"));
}

TEST(UserSettings, OnlyARegularFileIsRead) {
    Home home;
    fs::create_directories(home.root / "config" / "G");
    ::mkfifo((home.root / "config" / "G" / "fifo.conf").c_str(), 0600);
    fs::create_directory(home.root / "config" / "G" / "folder.conf");
    // A FIFO is refused rather than opened in a way that could block.
    EXPECT_FALSE(read_settings("G/fifo")); // must not block
    EXPECT_FALSE(read_settings("G/folder"));
}

TEST(InstallRecord, RecordedAbsoluteFolderElseTheDefault) {
    Home home;
    // With no record, the default is LOCALAPPDATA joined with the app name.
    EXPECT_EQ(install_folder("Corvanil"), home.root / "local" / "Corvanil");

    ASSERT_TRUE(write_settings("Corvanil/Corvanil", {{"Installer Language", "1034"}}));
    ASSERT_TRUE(record_install_folder("Corvanil", "/opt/otra carpeta"));
    EXPECT_EQ(install_folder("Corvanil"), fs::path("/opt/otra carpeta"));
    // The recorded folder becomes the default value (""). It goes after the value already there,
    // which keeps its place.
    EXPECT_EQ(read_settings("Corvanil/Corvanil"),
              (SettingValues{{"Installer Language", "1034"}, {"", "/opt/otra carpeta"}}));

    // An empty or relative recorded folder is ignored, and the default is used instead.
    for (const char* useless : {"", "relativa/carpeta"}) {
        ASSERT_TRUE(write_settings("Corvanil/Corvanil", {{"", useless}}));
        EXPECT_EQ(install_folder("Corvanil"), home.root / "local" / "Corvanil") << useless;
    }

    ::unsetenv("LOCALAPPDATA");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With all three variables unset, there is no default left, and the recorded relative folder
    // is still ignored, so the result is none.
    EXPECT_FALSE(install_folder("Corvanil"));
}

} // namespace
} // namespace platform
