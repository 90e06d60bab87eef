/*
 * Checks grants(), which answers from an Authority's allowed and denied tables whether a command
 * key may run in a window and webview for a page origin. The helpers build GrantEntry values from
 * glob patterns. local_entry keeps the default context, which these tests show admits only local
 * pages. remote_entry switches to a Remote context whose glob is matched against the page URL.
 */
#include "framework/acl.hpp"

#include <gtest/gtest.h>

#include "framework/admission.hpp"

namespace tela {
namespace {

// value() assumes that each pattern used in these tests parses.
lib::Glob glob(std::string_view text) {
    return lib::Glob::parse(text).value();
}

GrantEntry local_entry(std::vector<std::string_view> windows,
                       std::vector<std::string_view> webviews = {}) {
    GrantEntry e;
    for (auto w : windows)
        e.windows.push_back(glob(w));
    for (auto w : webviews)
        e.webviews.push_back(glob(w));
    return e;
}

GrantEntry remote_entry(std::string_view url_pattern, std::vector<std::string_view> windows) {
    GrantEntry e = local_entry(std::move(windows));
    e.context.kind = ExecutionContext::Kind::Remote;
    e.context.url_pattern = std::string(url_pattern);
    e.context.remote = glob(url_pattern);
    return e;
}

// The first field marks the page as local.
const PageOrigin local_page{true, "tela://localhost/index.html"};
const PageOrigin remote_page{false, "https://app.example.com/caja"};

TEST(Grants, LocalEntryAdmitsOnlyLocalPagesInMatchingWindows) {
    Authority a;
    // Keys are compared as exact text: the cases below refuse a different letter case, a trailing
    // space, an extra "core:" segment and a command absent from the table.
    a.allowed["plugin:window|title"] = {local_entry({"main"})};
    struct Case {
        std::string_view key, window, webview;
        PageOrigin origin;
        bool granted;
    } cases[] = {
        {"plugin:window|title", "main", "main", local_page, true},
        {"plugin:window|title", "main", "other", local_page, true}, // the window pattern suffices
        {"plugin:window|title", "second", "second", local_page, false},
        {"plugin:window|title", "Main", "Main", local_page, false}, // letter case counts
        {"plugin:window|title", "main", "main", remote_page, false},
        {"plugin:window|Title", "main", "main", local_page, false},
        {"plugin:window|title ", "main", "main", local_page, false},
        {"plugin:core:window|title", "main", "main", local_page, false},
        {"plugin:window|set_title", "main", "main", local_page, false}, // not in the table
    };
    for (const Case& c : cases)
        EXPECT_EQ(grants(a, c.key, c.window, c.webview, c.origin), c.granted)
            << c.key << " from " << c.window << (c.origin.local ? " (local)" : " (remote)");
}

TEST(Grants, WebViewPatternsAndWildcards) {
    Authority a;
    // One entry lists only webviews, the other only windows, and fitting either list is enough.
    // "?" stands for exactly one character, so "win-22" fails, and "View-1" fails on letter case.
    a.allowed["cmd"] = {local_entry({}, {"view-*"}), local_entry({"win-?"})};
    EXPECT_TRUE(grants(a, "cmd", "x", "view-1", local_page));
    EXPECT_TRUE(grants(a, "cmd", "win-2", "y", local_page));
    EXPECT_FALSE(grants(a, "cmd", "win-22", "y", local_page));
    EXPECT_FALSE(grants(a, "cmd", "x", "View-1", local_page));
}

TEST(Grants, RemoteEntryMatchesThePageUrl) {
    Authority a;
    a.allowed["cmd"] = {remote_entry("https://app.example.com/*", {"main"})};
    EXPECT_TRUE(grants(a, "cmd", "main", "main", remote_page));
    EXPECT_FALSE(grants(a, "cmd", "main", "main", PageOrigin{false, "https://evil.example/"}));
    // A remote entry never admits a local page, even one whose URL fits the pattern.
    a.allowed["cmd"] = {remote_entry("*", {"main"})};
    EXPECT_FALSE(grants(a, "cmd", "main", "main", local_page));
    EXPECT_TRUE(grants(a, "cmd", "main", "main", remote_page));
}

TEST(Grants, DeniedTableComesFirstWhateverTheLabels) {
    Authority a;
    a.allowed["cmd"] = {local_entry({"main"}), remote_entry("*", {"*"})};
    // The denial's window pattern fits nothing here, yet a local page is refused: a denied entry
    // whose context fits refuses whatever the window and webview labels are.
    a.denied["cmd"] = {local_entry({"nothing-matches-this"})};
    EXPECT_FALSE(grants(a, "cmd", "main", "main", local_page));
    // The denial's context admits only local pages: remote ones still get the grant.
    EXPECT_TRUE(grants(a, "cmd", "main", "main", remote_page));
}

TEST(Grants, AnyQualifyingEntryGrants) {
    Authority a;
    // The remote entry does not fit a local page; the local one admits window "main" but not "b".
    a.allowed["cmd"] = {remote_entry("https://other/*", {"main"}), local_entry({"a", "main"})};
    EXPECT_TRUE(grants(a, "cmd", "main", "x", local_page));
    EXPECT_FALSE(grants(a, "cmd", "b", "x", local_page));
}

} // namespace
} // namespace tela
