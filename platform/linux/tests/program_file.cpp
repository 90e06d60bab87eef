/*
 * Builds a test program file: an ELF whose one note segment holds a version note carrying the
 * given values.
 */
#include "platform/tests/program_file.hpp"

#include "platform/linux/tests/version_note_file.hpp"
#include "platform/linux/version_note.hpp"

namespace platform::test_support {

std::string program_with_version_values(std::string_view values) {
    return elf_with_notes(note(version_note_owner, version_note_type, values));
}

} // namespace platform::test_support
