/*
 * Checks that any own argument string, even an empty one, replaces the default. Kiosk printing is
 * asked for only by "--kiosk-printing" standing as a whole whitespace-separated argument.
 */
#include "framework/browser_args.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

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
    // A longer argument, or one that merely contains the text, does not count.
    EXPECT_FALSE(wants_kiosk_printing("--kiosk-printing2 --no-kiosk-printing"));
    EXPECT_FALSE(wants_kiosk_printing("--disable-features=--kiosk-printing"));
    EXPECT_FALSE(wants_kiosk_printing(""));
}

} // namespace
} // namespace tela
