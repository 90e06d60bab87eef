#pragma once
// Program files made byte by byte, to show what the version reader finds in them.

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <string>
#include <string_view>

namespace platform::test_support {

// One note as the linker lays it out, name and description padded to `align`.
inline std::string note(std::string_view owner, std::uint32_t type, std::string_view desc,
                        std::size_t align = 4) {
    auto word = [](std::uint32_t v) { return std::string(reinterpret_cast<char*>(&v), 4); };
    auto padded = [align](std::string s) {
        s.resize((s.size() + align - 1) / align * align, '\0');
        return s;
    };
    const std::string name = std::string(owner) + '\0';
    return word(static_cast<std::uint32_t>(name.size())) +
           word(static_cast<std::uint32_t>(desc.size())) + word(type) + padded(name) +
           padded(std::string(desc));
}

// A 64-bit ELF file whose one program header is a note segment holding `notes`.
inline std::string elf_with_notes(const std::string& notes, std::uint64_t align = 4) {
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof header;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = 1;
    Elf64_Phdr segment{};
    segment.p_type = PT_NOTE;
    segment.p_offset = sizeof header + sizeof segment;
    segment.p_filesz = notes.size();
    segment.p_memsz = notes.size();
    segment.p_align = align;
    return std::string(reinterpret_cast<char*>(&header), sizeof header) +
           std::string(reinterpret_cast<char*>(&segment), sizeof segment) + notes;
}

} // namespace platform::test_support
