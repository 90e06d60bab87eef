/*
 * Holds one process-wide root under which machine facts are read; while it is empty, the real
 * paths are read. Tests set it, and machine_fact maps each absolute path beneath it.
 */
#include "platform/linux/machine_facts.hpp"

#include "platform/testing.hpp"

namespace platform {

namespace {

std::filesystem::path& facts_root() {
    static std::filesystem::path root;
    return root;
}

} // namespace

void testing::read_machine_facts_under(std::filesystem::path root) {
    facts_root() = std::move(root);
}

std::filesystem::path detail::machine_fact(const std::filesystem::path& path) {
    const std::filesystem::path& root = facts_root();
    // Root "/t" and "/etc/machine-id" give "/t/etc/machine-id"; relative_path drops the leading
    // slash, which would otherwise replace the root.
    return root.empty() ? path : root / path.relative_path();
}

} // namespace platform
