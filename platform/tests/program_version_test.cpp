#include "platform/program_version.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.hpp"
#include "platform/tests/version_note_file.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::elf_with_notes;
using test_support::note;
using namespace std::string_literals;

struct Folder {
    fs::path root;
    Folder() {
        char tpl[] = "/tmp/program-version-test-XXXXXX";
        root = ::mkdtemp(tpl);
    }
    ~Folder() { fs::remove_all(root); }
    fs::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
        return root / name;
    }
};

// This test program is built with the version "9.8.7-prueba" (see CMakeLists.txt).
TEST(ProgramVersion, ReadsWhatTheBuildPutIntoAProgram) {
    auto self = current_exe();
    ASSERT_TRUE(self);
    EXPECT_EQ(program_version(*self), "9.8.7-prueba");
    Folder folder;
    fs::create_symlink(*self, folder.root / "enlace");
    EXPECT_EQ(program_version(folder.root / "enlace"), "9.8.7-prueba");
}

TEST(ProgramVersion, FindsTheValueInTheBlockAsWritten) {
    const std::string otra = note("GNU", 3, std::string(20, 'x'));
    const std::string bloque = "ProductName=Corvanil\0FileVersion=0.6.0\0ProductVersion=0.6.1\0"s;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> version;
    } cases[] = {
        {"after another note", elf_with_notes(otra + note("VersionInfo", 1, bloque)), "0.6.1"},
        {"eight-byte alignment", elf_with_notes(note("VersionInfo", 1, bloque, 8), 8), "0.6.1"},
        {"bytes as they are",
         elf_with_notes(note("VersionInfo", 1, "ProductVersion= \xff=z\r\n\0"s)), " \xff=z\r\n"},
        {"the last value unterminated", elf_with_notes(note("VersionInfo", 1, "ProductVersion=2")),
         "2"},
        {"empty version", elf_with_notes(note("VersionInfo", 1, "ProductVersion=\0"s)), ""},
        {"only a longer name", elf_with_notes(note("VersionInfo", 1, "ProductVersions=1\0"s)),
         std::nullopt},
        {"no product version", elf_with_notes(note("VersionInfo", 1, "FileVersion=1.0\0"s)),
         std::nullopt},
        {"another type", elf_with_notes(note("VersionInfo", 2, bloque)), std::nullopt},
        {"another owner", elf_with_notes(note("VersionInf", 1, bloque)), std::nullopt},
        {"no note", elf_with_notes(""), std::nullopt},
        {"cut off in the description",
         elf_with_notes(note("VersionInfo", 1, bloque)).substr(0, 64 + 56 + 40), std::nullopt},
        {"description longer than the segment",
         elf_with_notes(note("VersionInfo", 1, bloque).substr(0, 40)), std::nullopt},
        {"not a program", "ProductVersion=1.0.0", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    Folder folder;
    for (const Case& c : cases)
        EXPECT_EQ(program_version(folder.write("p", c.bytes)), c.version) << c.name;

    const auto p = folder.write("p", elf_with_notes(note("VersionInfo", 1, bloque)));
    EXPECT_EQ(program_version_value(p, "ProductName"), "Corvanil");
    EXPECT_EQ(program_version_value(p, "FileVersion"), "0.6.0");
    EXPECT_EQ(program_version_value(p, "FileDescription"), std::nullopt);

    // A header that claims more than a real program has is not followed.
    std::string muchas = elf_with_notes(note("VersionInfo", 1, bloque));
    muchas[56] = static_cast<char>(200); // e_phnum
    EXPECT_EQ(program_version(folder.write("p", muchas)), std::nullopt);
    std::string enorme = elf_with_notes(note("VersionInfo", 1, bloque) + std::string(5000, '\0'));
    EXPECT_EQ(program_version(folder.write("p", enorme)), std::nullopt);
}

// Neither waits on nor reads from what is not a regular file.
TEST(ProgramVersion, OnlyRegularFiles) {
    Folder folder;
    ::mkfifo((folder.root / "fifo").c_str(), 0600);
    fs::create_directory(folder.root / "carpeta");
    fs::create_symlink("/dev/zero", folder.root / "dispositivo");
    fs::create_symlink(folder.root / "falta", folder.root / "roto");
    auto leido = std::async(std::launch::async, [&] {
        return std::vector{
            program_version(folder.root / "fifo"), program_version(folder.root / "carpeta"),
            program_version(folder.root / "dispositivo"), program_version(folder.root / "roto"),
            program_version(folder.root / "falta")};
    });
    ASSERT_EQ(leido.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    for (const auto& v : leido.get())
        EXPECT_EQ(v, std::nullopt);
}

} // namespace
} // namespace platform
