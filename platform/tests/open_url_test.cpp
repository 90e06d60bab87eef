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

TEST(OpenUrl, HandsTheUrlToXdgOpenAsOneArgument) {
    const fs::path dir =
        fs::temp_directory_path() / ("open-url-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    const std::string url = "https://example.com/login?next=/a b&x='$(true)'";
    EXPECT_TRUE(open_url(url).ok());
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url + "|");

    ::setenv("PATH", dir.c_str(), 1);
    fs::remove(dir / "xdg-open");
    EXPECT_FALSE(open_url("https://example.com/").ok());
    ::setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(dir);
}

} // namespace
} // namespace platform
