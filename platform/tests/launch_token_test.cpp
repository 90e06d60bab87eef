/*
 * Checks launch_token's choice: a non-empty XDG_ACTIVATION_TOKEN wins, otherwise a non-empty
 * DESKTOP_STARTUP_ID, and none when both are unset or empty.
 */
#include "platform/launch_token.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

// A null value unsets the variable, so a case can tell an absent variable from an empty one.
void put(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

TEST(LaunchToken, WaylandTokenFirstThenTheStartupId) {
    const struct {
        const char* xdg;
        const char* startup;
        std::optional<std::string> token;
    } cases[] = {
        {nullptr, nullptr, std::nullopt},
        {"", "", std::nullopt},
        {nullptr, "lanzador-1_TIME42", "lanzador-1_TIME42"},
        {"", "lanzador-1_TIME42", "lanzador-1_TIME42"},
        {"ficha-wayland", "lanzador-1_TIME42", "ficha-wayland"},
        {"ficha-wayland", nullptr, "ficha-wayland"},
    };
    for (const auto& c : cases) {
        put("XDG_ACTIVATION_TOKEN", c.xdg);
        put("DESKTOP_STARTUP_ID", c.startup);
        EXPECT_EQ(launch_token(), c.token)
            << (c.xdg ? c.xdg : "-") << " " << (c.startup ? c.startup : "-");
    }
    // Both are unset afterwards so later tests in the process see neither token.
    put("XDG_ACTIVATION_TOKEN", nullptr);
    put("DESKTOP_STARTUP_ID", nullptr);
}

} // namespace
} // namespace platform
