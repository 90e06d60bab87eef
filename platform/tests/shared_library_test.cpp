#include "platform/shared_library.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/files.hpp"

namespace platform {
namespace {

std::string module_bytes(const char* path) {
    auto bytes = read_file(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or("");
}

// The file behind the mapping of `address`, as the system lists the process's mappings.
std::string mapped_file(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        const auto dash = range.find('-');
        const auto begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (begin <= at && at < end)
            return path;
    }
    return "";
}

using Value = int (*)();

TEST(CarriedModule, LoadsFromMemoryWhatTheProgramCarries) {
    // Two modules, one after the other: each is its own, never taken for the one before.
    const struct {
        const char* file;
        const char* name;
        int value;
    } modules[] = {{TEST_MODULE_A, "prueba-a", 1}, {TEST_MODULE_B, "prueba-b", 2}};
    for (const auto& m : modules) {
        auto entry = load_carried_module_symbol(module_bytes(m.file), m.name, "test_module_value");
        ASSERT_TRUE(entry.ok()) << entry.error().message;
        EXPECT_EQ(reinterpret_cast<Value>(*entry)(), m.value) << m.name;
        // Mapped from an in-memory file of that name, not from a file in any folder.
        EXPECT_EQ(mapped_file(*entry).rfind(std::string("/memfd:") + m.name, 0), 0u)
            << mapped_file(*entry);
    }
}

// A load that fails is not kept: the next one loads. A module loaded once is found loaded.
TEST(CarriedModule, AFailedLoadIsTriedAgainAndALoadedModuleKept) {
    const std::string module = module_bytes(TEST_MODULE_C);
    EXPECT_FALSE(load_carried_module_symbol("no module at all", "prueba-c", "test_module_value"));
    auto first = load_carried_module_symbol(module, "prueba-c", "test_module_value");
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(reinterpret_cast<Value>(*first)(), 3);
    auto again = load_carried_module_symbol("no module at all", "prueba-c", "test_module_value");
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(*again, *first) << "the same module, not loaded twice";
}

TEST(CarriedModule, RefusesWhatIsNoModuleAndAMissingSymbol) {
    EXPECT_FALSE(load_carried_module_symbol("no module at all", "prueba-x", "x").ok());
    EXPECT_FALSE(load_carried_module_symbol("", "prueba-x", "x").ok());
    auto missing = load_carried_module_symbol(module_bytes(TEST_MODULE_A), "prueba-y", "absent");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "the module has no absent");
}

} // namespace
} // namespace platform
