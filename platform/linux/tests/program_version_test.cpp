// Version blocks as the build writes them into a program here: an ELF note.
#include "platform/program_version.hpp"

#include <gtest/gtest.h>

#include "platform/linux/tests/version_note_file.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

using test_support::elf_with_notes;
using test_support::note;
using namespace std::string_literals;

using Folder = test_support::ScratchFolder;

// program_version returns the ProductVersion value of the VersionInfo note of type 1 as raw bytes,
// or nullopt when anything in the file fails to check out.
TEST(ProgramVersion, FindsTheValueInTheBlockAsWritten) {
    // A note of another owner and type placed first, so the reader must step over notes that do
    // not match.
    const std::string otra = note("GNU", 3, std::string(20, 'x'));
    // The s suffix keeps the embedded NULs: each name=value pair ends in one.
    const std::string bloque = "ProductName=Corvanil\0FileVersion=3.2.0\0ProductVersion=3.2.1\0"s;
    // For the "cut off" case, 64 + 56 is the ELF header plus the one program header. The next 40
    // bytes cover the 12-byte note header, the 12-byte name "VersionInfo" with its NUL, and only
    // 16 bytes of the description.
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> version;
    } cases[] = {
        {"after another note", elf_with_notes(otra + note("VersionInfo", 1, bloque)), "3.2.1"},
        {"eight-byte alignment", elf_with_notes(note("VersionInfo", 1, bloque, 8), 8), "3.2.1"},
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
    // Every case rewrites the same file "p" in one scratch folder.
    Folder folder("program-version-test");
    for (const Case& c : cases)
        EXPECT_EQ(program_version(folder.write("p", c.bytes)), c.version) << c.name;

    // The same block answers for other names, and a name it lacks gives nullopt.
    const auto p = folder.write("p", elf_with_notes(note("VersionInfo", 1, bloque)));
    EXPECT_EQ(program_version_value(p, "ProductName"), "Corvanil");
    EXPECT_EQ(program_version_value(p, "FileVersion"), "3.2.0");
    EXPECT_EQ(program_version_value(p, "FileDescription"), std::nullopt);

    // A header that claims more than a real program has is not followed.
    std::string muchas = elf_with_notes(note("VersionInfo", 1, bloque));
    // Claims 200 program headers of 56 bytes each, 11200 bytes, while the file holds only one.
    muchas[56] = static_cast<char>(200); // e_phnum
    EXPECT_EQ(program_version(folder.write("p", muchas)), std::nullopt);
    // The note is intact, but a segment grown by 5000 zero bytes still yields no version.
    std::string enorme = elf_with_notes(note("VersionInfo", 1, bloque) + std::string(5000, '\0'));
    EXPECT_EQ(program_version(folder.write("p", enorme)), std::nullopt);
}

} // namespace
} // namespace platform
