#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.hpp"

namespace platform {
namespace {
namespace fs = std::filesystem;

TEST(Files, AppendNeverCreatesTheFolder) {
    char plantilla[] = "/tmp/files-prueba-XXXXXX";
    fs::path raiz = mkdtemp(plantilla);
    EXPECT_FALSE(append_once(raiz / "falta" / "log", "x"));
    EXPECT_FALSE(fs::exists(raiz / "falta"));
    EXPECT_TRUE(append_once(raiz / "log", "uno\n"));
    EXPECT_TRUE(append_once(raiz / "log", "dos\n"));
    std::ifstream in(raiz / "log");
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a + b, "unodos");
    EXPECT_FALSE(delete_file(raiz / "nada"));
    fs::create_directory(raiz / "carpeta");
    EXPECT_FALSE(delete_file(raiz / "carpeta"));
    EXPECT_TRUE(path_exists(raiz / "carpeta"));
    fs::remove_all(raiz);
}

} // namespace
} // namespace platform
