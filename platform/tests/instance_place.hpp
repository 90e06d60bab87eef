#pragma once
// Keeps the instances a test claims apart from those of the user's real session.

#include <filesystem>

namespace platform::test_support {

// While it lives, instances are claimed in a fresh folder of its own, removed when it goes.
class OwnInstancePlace {
public:
    OwnInstancePlace();
    ~OwnInstancePlace();
    OwnInstancePlace(const OwnInstancePlace&) = delete;
    OwnInstancePlace& operator=(const OwnInstancePlace&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

} // namespace platform::test_support
