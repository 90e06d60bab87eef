/*
 * Tests which URLs a window may navigate to, depending on whether it is kept on its start page.
 */
#include "framework/navigation_rules.hpp"

#include <gtest/gtest.h>

#include "framework/app_core.hpp"

namespace tela {
namespace {

// Builds a window whose start page is an app page; only the stay-on-start-page flag varies.
detail::WindowCore window_on(std::string page, bool stays) {
    detail::WindowCore window;
    window.config.url = {WindowContent::Kind::App, std::move(page)};
    window.config.stays_on_start_page = stays;
    return window;
}

TEST(NavigationRules, AWindowKeptOnItsStartPageGoesNowhereElse) {
    const detail::WindowCore kept = window_on("index.html", true);
    const detail::WindowCore free = window_on("index.html", false);
    struct Case {
        const char* url;
        bool kept, free;
    } cases[] = {
        {"tela://localhost/index.html", true, true},
        {"tela://localhost/index.html#paso-2", true, true},
        {"tela://localhost/index.html?otra=1", false, true},
        {"tela://localhost/fuentes/hanken.woff2", false, true},
        {"http://127.0.0.1:47490/reemplazada", false, true},
        {"https://example.com/", false, true},
        {"about:blank", false, true},
        {"file:///etc/hostname", false, false}, // never, in any window
        {"no es una URL", false, true},         // else the engine decides
    };
    // A kept window accepts its own start page, even with a fragment, but not with a query, nor
    // another app page or any other scheme. File URLs are refused in both windows, and a string
    // that is not a URL is let through.
    for (const Case& c : cases) {
        EXPECT_EQ(kept.allows_navigation(c.url), c.kept) << c.url;
        EXPECT_EQ(free.allows_navigation(c.url), c.free) << c.url;
    }
}

} // namespace
} // namespace tela
