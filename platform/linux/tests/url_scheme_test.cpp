/*
 * Tests URL scheme registration on Linux. The pure text helpers are checked directly: Exec
 * quoting, the handler entry text, and adding or dropping a default in mimeapps.list.
 * register_url_scheme and unregister_url_scheme are checked through the Home fixture, which points
 * XDG_DATA_HOME and XDG_CONFIG_HOME into a per-process temporary folder. The handler entry lands
 * in data/applications and the default in config/mimeapps.list.
 */
#include "platform/url_scheme.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/linux/desktop_entry.hpp"
#include "platform/linux/url_handler.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace desktop;

// Reads in binary so "\r\n" endings reach the comparison unchanged.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(UrlScheme, ExecArgumentQuoting) {
    EXPECT_EQ(exec_argument("/opt/corvanil/corvanil"), "\"/opt/corvanil/corvanil\"");
    // Inside the quotes, '"', '`', '$' and '\' each gain a backslash and '%' is doubled, while the
    // space stays as it is.
    EXPECT_EQ(exec_argument("/home/a b/c\"d`e$f\\g%h"), "\"/home/a b/c\\\"d\\`e\\$f\\\\g%%h\"");
}

TEST(UrlScheme, EntryEscapesTheExecValue) {
    std::string entry = url_handler_entry("Corvanil", "corvanil", "/home/x\\y/corvanil");
    // The one backslash in the path becomes four in the file. exec_argument doubles it, and the
    // entry's value escaping doubles each of those again.
    EXPECT_NE(entry.find("\nExec=\"/home/x\\\\\\\\y/corvanil\" %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/corvanil;\n"), std::string::npos);
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(entry.find("\nName=Corvanil\n"), std::string::npos);
}

// The cases cover several layouts. An empty file gets a new group. A file without the group gets
// it appended after a blank line. Old entries for the mime type, including one with spaces around
// "=", collapse into one line where the first stood. A group lacking the key gets the line at its
// end, before the blank line. A missing final newline is supplied, and a CRLF file keeps its lines
// while the added one ends in "\n".
TEST(UrlScheme, MimeappsKeepsOtherLines) {
    const std::string mime = "x-scheme-handler/corvanil";
    const std::string file = "com.corvanil.app-corvanil-handler.desktop";
    struct Case {
        std::string before, after;
    } cases[] = {
        {"", "[Default Applications]\nx-scheme-handler/corvanil=" + file + ";\n"},
        {"[Added Associations]\ntext/plain=gedit.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/corvanil=" +
             file + ";\n"},
        {"[Default "
         "Applications]\ntext/html=firefox.desktop;\nx-scheme-handler/corvanil=old.desktop;\n"
         "x-scheme-handler/corvanil = older.desktop;\n\n[Added Associations]\na=b;\n",
         "[Default Applications]\ntext/html=firefox.desktop;\nx-scheme-handler/corvanil=" + file +
             ";\n\n[Added Associations]\na=b;\n"},
        {"# note\n[Default Applications]\ntext/html=firefox.desktop;\n\n[Other]\nx=y",
         "# note\n[Default Applications]\ntext/html=firefox.desktop;\nx-scheme-handler/corvanil=" +
             file + ";\n\n[Other]\nx=y\n"},
        {"[Default Applications]\r\nx-scheme-handler/corvanilx=a;\r\n",
         "[Default Applications]\r\nx-scheme-handler/corvanilx=a;\r\nx-scheme-handler/corvanil=" +
             file + ";\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mimeapps_with_default(c.before, mime, file), c.after) << c.before;
}

// Each test gets its own data and config homes, removed with the variables after the test, so
// nothing reaches the real user's files.
class Home : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("url-scheme-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        fs::remove_all(dir);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    fs::path dir;
};

// Registering twice leaves a single mimeapps line and keeps the path with its space quoted.
TEST_F(Home, RegistrationWritesBothFilesAndIsRewrittenEachTime) {
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/html=f.desktop;\n";
    ASSERT_TRUE(
        register_url_scheme("com.corvanil.app", "Corvanil", "corvanil", "/opt/c v/corvanil").ok());
    ASSERT_TRUE(
        register_url_scheme("com.corvanil.app", "Corvanil", "corvanil", "/opt/c v/corvanil").ok());
    const fs::path entry =
        dir / "data" / "applications" / "com.corvanil.app-corvanil-handler.desktop";
    EXPECT_NE(slurp(entry).find("Exec=\"/opt/c v/corvanil\" %u"), std::string::npos);
    EXPECT_EQ(slurp(dir / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/html=f.desktop;\n"
              "x-scheme-handler/corvanil=com.corvanil.app-corvanil-handler.desktop;\n");
}

// Unregistering removes the entry only when the entry's program matches the path given.
TEST_F(Home, UnregisteringRemovesOnlyTheRegistrationOfThisProgram) {
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/html=f.desktop;\n";
    const fs::path entry =
        dir / "data" / "applications" / "com.corvanil.app-corvanil-handler.desktop";
    ASSERT_TRUE(
        register_url_scheme("com.corvanil.app", "Corvanil", "corvanil", "/opt/otra/corvanil"));
    // A different folder, so the registration stays.
    ASSERT_TRUE(unregister_url_scheme("com.corvanil.app", "corvanil", "/opt/esta/corvanil"));
    EXPECT_TRUE(fs::exists(entry)) << "another program's registration stays";

    ASSERT_TRUE(
        register_url_scheme("com.corvanil.app", "Corvanil", "corvanil", "/opt/Esta/corvanil"));
    // The paths differ only in letter case, and the test expects removal.
    ASSERT_TRUE(unregister_url_scheme("com.corvanil.app", "corvanil", "/opt/esta/CORVANIL"));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(slurp(dir / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/html=f.desktop;\n");
    // Unregistering with nothing left still succeeds.
    EXPECT_TRUE(unregister_url_scheme("com.corvanil.app", "corvanil", "/opt/esta/corvanil"));
}

// Files the user keeps in a dotfiles folder behind links stay links: what is registered is written
// where they lead.
TEST_F(Home, LinkedFilesStayLinks) {
    const std::string antes = "[Default Applications]\ntext/html=f.desktop;\n";
    fs::create_directories(dir / "dotfiles");
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "data" / "applications");
    std::ofstream(dir / "dotfiles" / "mimeapps.list") << antes;
    fs::create_symlink("../dotfiles/mimeapps.list", dir / "config" / "mimeapps.list");
    const fs::path entry =
        dir / "data" / "applications" / "com.corvanil.app-corvanil-handler.desktop";
    fs::create_symlink(dir / "dotfiles" / "handler.desktop", entry);

    ASSERT_TRUE(register_url_scheme("com.corvanil.app", "Corvanil", "corvanil", "/opt/corvanil"));
    EXPECT_TRUE(fs::is_symlink(dir / "config" / "mimeapps.list"));
    EXPECT_TRUE(fs::is_symlink(entry));
    EXPECT_EQ(slurp(dir / "dotfiles" / "mimeapps.list"),
              antes + "x-scheme-handler/corvanil=com.corvanil.app-corvanil-handler.desktop;\n");
    EXPECT_NE(slurp(dir / "dotfiles" / "handler.desktop").find("Exec=\"/opt/corvanil\" %u"),
              std::string::npos);

    ASSERT_TRUE(unregister_url_scheme("com.corvanil.app", "corvanil", "/opt/corvanil"));
    EXPECT_TRUE(fs::is_symlink(dir / "config" / "mimeapps.list"));
    EXPECT_EQ(slurp(dir / "dotfiles" / "mimeapps.list"), antes);
    // The config folder holds only the link, and the dotfiles folder holds two entries, so no
    // temporary or backup file is left beside either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), fs::directory_iterator()), 2);
}

// Only a Default Applications line whose value is h.desktop is dropped, even with spaces around
// "=" and a "\r\n" ending. The same value under Added Associations stays, and so does another
// handler.
TEST(UrlScheme, MimeappsWithoutOnlyThatDefault) {
    const std::string mime = "x-scheme-handler/corvanil";
    EXPECT_EQ(
        mimeapps_without_default("[Added Associations]\nx-scheme-handler/corvanil=h.desktop;\n"
                                 "[Default Applications]\nx-scheme-handler/corvanil = "
                                 "h.desktop;\r\nx-scheme-handler/corvanil=otro.desktop;\n",
                                 mime, "h.desktop"),
        "[Added Associations]\nx-scheme-handler/corvanil=h.desktop;\n"
        "[Default Applications]\nx-scheme-handler/corvanil=otro.desktop;\n");
}

// A scheme with a newline, a scheme starting with a digit, and an app id with "../" are all
// refused. The data folder is never created, so the refusal comes before any writing.
TEST_F(Home, BadNamesAreRefused) {
    EXPECT_FALSE(register_url_scheme("com.x", "X", "bad\nscheme", "/p").ok());
    EXPECT_FALSE(register_url_scheme("com.x", "X", "1abc", "/p").ok());
    EXPECT_FALSE(register_url_scheme("../x", "X", "abc", "/p").ok());
    EXPECT_FALSE(fs::exists(dir / "data"));
}

} // namespace
} // namespace platform
