/*
 * Tests toggle_maximize over its flag combinations: a non-resizable window never changes, a
 * maximized resizable one is restored even when not maximizable, and an unmaximized one is
 * maximized only when it is also maximizable.
 */
#include "framework/window_rules.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(ToggleMaximize, OnlyResizableWindowsChange) {
    using T = ToggleMaximize;
    struct Case {
        bool resizable, maximizable, maximized;
        T action;
    } cases[] = {
        {false, false, false, T::Nothing}, {false, true, false, T::Nothing},
        {false, true, true, T::Nothing},   {true, true, false, T::Maximize},
        {true, true, true, T::Restore},    {true, false, false, T::Nothing},
        {true, false, true, T::Restore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toggle_maximize(c.resizable, c.maximizable, c.maximized), c.action)
            << c.resizable << c.maximizable << c.maximized;
}

} // namespace
} // namespace tela
