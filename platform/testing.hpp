#pragma once
// The one way a test changes what the platform reads about the machine (its identifier, its
// network adapters and its accounts and groups): from a folder of the test's own, laid out as the
// system lays them out from its root, in place of the machine's. A program's test build sets it
// once at start-up (CMake's platform_test_facts() builds that call into it); nothing else ever
// calls it.

#include <filesystem>

namespace platform::testing {

// An empty path goes back to the machine's own facts.
void read_machine_facts_under(std::filesystem::path root);

} // namespace platform::testing
