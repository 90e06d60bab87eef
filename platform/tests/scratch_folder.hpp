#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::test_support {

struct ScratchFolder {
    std::filesystem::path root;
    explicit ScratchFolder(const std::string& prefix) {
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        root = ::mkdtemp(name.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(root); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The file `name` in the folder, holding `bytes`.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
        return root / name;
    }
};

} // namespace platform::test_support
