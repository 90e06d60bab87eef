#include "framework/window_rules.hpp"

#include <gtest/gtest.h>

#include "framework/browser_args.hpp"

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

TEST(BrowserArgs, OwnStringReplacesTheDefault) {
    EXPECT_EQ(effective_browser_args(std::nullopt),
              "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
    EXPECT_EQ(effective_browser_args(std::string("")), "");
    EXPECT_EQ(effective_browser_args(std::string("--x")), "--x");
}

TEST(BrowserArgs, KioskPrintingIsAWholeArgument) {
    EXPECT_TRUE(wants_kiosk_printing(
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --kiosk-printing"));
    EXPECT_TRUE(wants_kiosk_printing("--kiosk-printing"));
    EXPECT_TRUE(wants_kiosk_printing("\t--kiosk-printing\n"));
    EXPECT_FALSE(wants_kiosk_printing(std::string(default_browser_args)));
    EXPECT_FALSE(wants_kiosk_printing("--kiosk-printing2 --no-kiosk-printing"));
    EXPECT_FALSE(wants_kiosk_printing("--disable-features=--kiosk-printing"));
    EXPECT_FALSE(wants_kiosk_printing(""));
}

} // namespace
} // namespace tela
