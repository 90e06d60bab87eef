#pragma once
// The ELF note in which a program file carries its version: owner "ProductVersion", type 1
// (NT_VERSION) and the version text, without a terminator, as its description. A build puts it
// into a program with PLATFORM_VERSION_NOTE("1.2.3") in one of its sources; the linker places
// it in a note segment near the start of the file, where program_version finds it.

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr char version_note_owner[] = "ProductVersion"; // the terminator counts
inline constexpr std::uint32_t version_note_type = 1;

template <std::size_t N> struct VersionNote {
    static_assert(N > 1, "a version note needs a version");
    static constexpr std::size_t padded(std::size_t n) { return (n + 3) / 4 * 4; }

    std::uint32_t name_size = sizeof version_note_owner;
    std::uint32_t desc_size = N - 1;
    std::uint32_t type = version_note_type;
    char name[padded(sizeof version_note_owner)] = {};
    char desc[padded(N - 1)] = {};

    consteval VersionNote(const char (&version)[N]) {
        for (std::size_t i = 0; i < sizeof version_note_owner; ++i)
            name[i] = version_note_owner[i];
        for (std::size_t i = 0; i + 1 < N; ++i)
            desc[i] = version[i];
    }
};

} // namespace platform

#define PLATFORM_VERSION_NOTE(version)                                                             \
    [[gnu::used, gnu::section(".note.product-version"),                                            \
      gnu::aligned(                                                                                \
          4)]] constinit const ::platform::VersionNote platform_version_note_of_this_program {     \
        version                                                                                    \
    }
