#pragma once
// The ELF note in which a program file carries its version block: owner "VersionInfo", type 1
// (NT_VERSION), and as its description the block's values, each "Name=Value" ended by a zero byte
// ("ProductName=Corvanil\0ProductVersion=0.6.1\0"). A build puts it into a program with
// PLATFORM_VERSION_NOTE({"ProductVersion", "1.2.3"}, ...) in one of its sources (cmake's
// program_version() writes that source); the linker places it in a note segment near the start
// of the file, where platform::program_version_value finds it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr char version_note_owner[] = "VersionInfo"; // the terminator counts
inline constexpr std::uint32_t version_note_type = 1;

struct VersionValue {
    std::string_view name, value;
};

// The description's size: every "Name=Value" and its terminator.
template <std::size_t K> consteval std::size_t version_text_size(const VersionValue (&values)[K]) {
    std::size_t n = 0;
    for (const VersionValue& v : values) {
        if (v.name.empty() || v.name.find_first_of(std::string_view("=\0", 2)) != v.name.npos ||
            v.value.find('\0') != v.value.npos)
            throw "a version value is a name without '=' and a text without a zero byte";
        n += v.name.size() + 1 + v.value.size() + 1;
    }
    return n;
}

template <std::size_t N> struct VersionNote {
    static constexpr std::size_t padded(std::size_t n) { return (n + 3) / 4 * 4; }

    std::uint32_t name_size = sizeof version_note_owner;
    std::uint32_t desc_size = N;
    std::uint32_t type = version_note_type;
    char name[padded(sizeof version_note_owner)] = {};
    char desc[padded(N)] = {};

    template <std::size_t K> consteval VersionNote(const VersionValue (&values)[K]) {
        for (std::size_t i = 0; i < sizeof version_note_owner; ++i)
            name[i] = version_note_owner[i];
        std::size_t at = 0;
        for (const VersionValue& v : values) {
            for (char c : v.name)
                desc[at++] = c;
            desc[at++] = '=';
            for (char c : v.value)
                desc[at++] = c;
            desc[at++] = '\0';
        }
    }
};

} // namespace platform

#define PLATFORM_VERSION_NOTE(...)                                                                 \
    constexpr ::platform::VersionValue platform_version_values_of_this_program[] = {__VA_ARGS__};  \
    [[gnu::used, gnu::section(".note.version-info"),                                               \
      gnu::aligned(4)]] constinit const ::platform::                                               \
        VersionNote<::platform::version_text_size(platform_version_values_of_this_program)>        \
            platform_version_note_of_this_program {                                                \
        platform_version_values_of_this_program                                                    \
    }
