#include "platform/open_url.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

bool gio_loaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libgio-2.0.so") != std::string::npos)
            return true;
    return false;
}

// A desktop of its own whose default https handler only writes down its arguments. The test
// runs in a process of its own, before anything has read the desktop's handlers or loaded GIO.
TEST(OpenUrl, HandsTheUrlToTheDefaultHandlerOfItsScheme) {
    const fs::path dir =
        fs::temp_directory_path() / ("open-url-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data" / "applications");
    fs::create_directories(dir / "config");
    const fs::path out = dir / "args";
    const fs::path handler = dir / "handler";
    {
        std::ofstream script(handler);
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(handler, fs::perms::owner_all);
    std::ofstream(dir / "data" / "applications" / "prueba.desktop")
        << "[Desktop Entry]\nType=Application\nName=Prueba\nExec=" << handler.string()
        << " %u\nMimeType=x-scheme-handler/https;\n";
    std::ofstream(dir / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=prueba.desktop\n";
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir / "none").c_str(), 1);
    // Whatever the launch keeps for the user lands in that desktop too.
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);

    const std::string url = "https://example.com/login?next=/a%20b&x='$(true)'";
    EXPECT_FALSE(gio_loaded()) << "GIO is loaded only to open a URL";
    EXPECT_TRUE(open_url(url).ok());
    EXPECT_TRUE(gio_loaded());
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url + "|");

    EXPECT_FALSE(open_url("corvanil-sin-manejador://x").ok()) << "no handler for the scheme";
    fs::remove_all(dir);
}

} // namespace
} // namespace platform
