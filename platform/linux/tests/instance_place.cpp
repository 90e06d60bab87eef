#include "platform/tests/instance_place.hpp"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform::test_support {

// The instances live in XDG_RUNTIME_DIR.
OwnInstancePlace::OwnInstancePlace()
    : folder_(std::filesystem::temp_directory_path() /
              ("instance-test-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
}

OwnInstancePlace::~OwnInstancePlace() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace platform::test_support
