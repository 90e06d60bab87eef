#include "platform/program_version.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/version_note.hpp"

namespace platform {

namespace {

// Enough for any real program's headers and notes; a file that asks for more carries none.
constexpr std::size_t max_headers = 64;
constexpr std::size_t max_note_bytes = 4096;

bool read_at(int fd, void* out, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// The version note's description among the notes of one segment, whose entries are padded to
// `align`.
std::optional<std::string> block_in_notes(std::string_view notes, std::size_t align) {
    auto padded = [align](std::size_t n) { return (n + align - 1) / align * align; };
    std::size_t at = 0;
    while (notes.size() - at >= 12) {
        const std::size_t name_size = u32(notes, at), desc_size = u32(notes, at + 4);
        const std::uint32_t type = u32(notes, at + 8);
        at += 12;
        if (name_size > notes.size() - at)
            return std::nullopt;
        std::string_view name = notes.substr(at, name_size);
        at += padded(name_size);
        if (at > notes.size() || desc_size > notes.size() - at)
            return std::nullopt;
        std::string_view desc = notes.substr(at, desc_size);
        at += padded(desc_size);
        if (type == version_note_type &&
            name == std::string_view(version_note_owner, sizeof version_note_owner))
            return std::string(desc);
        if (at > notes.size())
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> block_in_elf(int fd) {
    Elf64_Ehdr header;
    if (!read_at(fd, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > max_headers)
        return std::nullopt;
    Elf64_Phdr segments[max_headers];
    if (!read_at(fd, segments, header.e_phnum * sizeof(Elf64_Phdr), header.e_phoff))
        return std::nullopt;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        const Elf64_Phdr& s = segments[i];
        if (s.p_type != PT_NOTE || s.p_filesz > max_note_bytes)
            continue;
        std::string notes(s.p_filesz, '\0');
        if (!read_at(fd, notes.data(), notes.size(), s.p_offset))
            return std::nullopt;
        if (auto block = block_in_notes(notes, s.p_align == 8 ? 8 : 4))
            return block;
    }
    return std::nullopt;
}

// The value of `name` among the block's "Name=Value" entries, each ended by a zero byte or by the
// end of the block.
std::optional<std::string> value_in_block(std::string_view block, std::string_view name) {
    while (!block.empty()) {
        const std::size_t end = std::min(block.find('\0'), block.size());
        const std::string_view entry = block.substr(0, end);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        block.remove_prefix(std::min(end + 1, block.size()));
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> program_version_value(const std::filesystem::path& program,
                                                 std::string_view name) {
    // Only a regular file is opened at all: opening a device or a FIFO can wait or act.
    struct stat before {};
    if (::stat(program.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return std::nullopt;
    int fd = ::open(program.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    std::optional<std::string> block;
    // The entry may have been replaced between the look and the open.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
        block = block_in_elf(fd);
    ::close(fd);
    if (!block)
        return std::nullopt;
    return value_in_block(*block, name);
}

std::optional<std::string> program_version(const std::filesystem::path& program) {
    return program_version_value(program, "ProductVersion");
}

} // namespace platform
