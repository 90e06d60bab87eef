/*
 * Tests grant resolution, which turns a declaration's permission ids into tables of allowed and
 * denied command keys, each entry carrying the declaration's windows, webviews, context and scope.
 * Every test resolves against the full catalogue except the cycle check, which builds a two-group
 * catalogue of its own. The helpers build a declaration limited to the window "main" and list a
 * table's keys in the table's own order, which the expectations assume is ascending.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/catalogue.hpp"
#include "framework/grant_resolution.hpp"
#include "framework/tests/full_catalogue.hpp"

namespace {

using tela::testing::full_catalogue;

// Only the permissions vary between callers; the window list is fixed to the single pattern
// "main".
tela::GrantDeclaration local_main(std::vector<std::string> permissions) {
    tela::GrantDeclaration d;
    d.permissions = std::move(permissions);
    d.windows = {"main"};
    return d;
}

std::vector<std::string> keys(const tela::GrantTable& table) {
    std::vector<std::string> out;
    for (const auto& [key, entries] : table)
        out.push_back(key);
    return out;
}

// A group starting with "core:" loses that prefix, so "core:window" and "title" give
// "plugin:window|title"; plug-in groups such as "opener" keep their whole name.
TEST(CommandKey, DropsTheCorePrefixOnly) {
    EXPECT_EQ(tela::command_key("core:window", "title"), "plugin:window|title");
    EXPECT_EQ(tela::command_key("core:resources", "close"), "plugin:resources|close");
    EXPECT_EQ(tela::command_key("deep-link", "get_current"), "plugin:deep-link|get_current");
    EXPECT_EQ(tela::command_key("opener", "open_url"), "plugin:opener|open_url");
}

TEST(ResolveGrants, SetsExpandIntoTheirPermissions) {
    const tela::Catalogue catalogue = full_catalogue();

    auto core = tela::resolve_grants(catalogue, local_main({"core:default"}));
    ASSERT_TRUE(core.ok()) << core.error().message;
    // The next grant's 98 keys, one more than these 97, show that dragging the window is not among
    // the core defaults.
    EXPECT_EQ(core->allowed.size(), 97u);
    EXPECT_TRUE(core->denied.empty());

    // The installer's grant: the core defaults plus dragging the window.
    auto installer = tela::resolve_grants(
        catalogue, local_main({"core:default", "core:window:allow-start-dragging"}));
    ASSERT_TRUE(installer.ok());
    EXPECT_EQ(installer->allowed.size(), 98u);
    EXPECT_TRUE(installer->allowed.contains("plugin:window|start_dragging"));

    auto window = tela::resolve_grants(catalogue, local_main({"core:window:default"}));
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(window->allowed.size(), 28u);
    // The window group's default set stays inside that group: every key it yields carries the
    // window prefix.
    for (const std::string& key : keys(window->allowed))
        EXPECT_TRUE(key.starts_with("plugin:window|")) << key;

    // A plug-in's set; its scope-only member adds no key and no scope.
    auto opener = tela::resolve_grants(catalogue, local_main({"opener:default"}));
    ASSERT_TRUE(opener.ok());
    EXPECT_EQ(
        keys(opener->allowed),
        (std::vector<std::string>{"plugin:opener|open_url", "plugin:opener|reveal_item_in_dir"}));
    // The first key in order is open_url, and its entry carries no scope.
    EXPECT_FALSE(opener->allowed.begin()->second.front().scope.has_value());
}

TEST(ResolveGrants, DenyPermissionsGoToTheDeniedTable) {
    auto r = tela::resolve_grants(
        full_catalogue(), local_main({"core:window:deny-close", "deep-link:deny-register"}));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->allowed.empty());
    EXPECT_EQ(keys(r->denied),
              (std::vector<std::string>{"plugin:deep-link|register", "plugin:window|close"}));
}

TEST(ResolveGrants, EntriesCarryTheDeclaration) {
    tela::GrantDeclaration d;
    // Both ids grant the title command, yet the entry list checked below holds one entry, so
    // repeated grants of a key from one declaration collapse into one.
    d.permissions = {"core:window:default", "core:window:allow-title"}; // title twice
    d.windows = {"main", "aux-*"};
    d.webviews = {"vista"};
    d.context.kind = tela::ExecutionContext::Kind::Remote;
    d.context.url_pattern = "https://*.example.com/*";
    auto r = tela::resolve_grants(full_catalogue(), d);
    ASSERT_TRUE(r.ok()) << r.error().message;
    const auto& entries = r->allowed.at("plugin:window|title");
    ASSERT_EQ(entries.size(), 1u);
    const tela::GrantEntry& e = entries.front();
    EXPECT_EQ(e.context.kind, tela::ExecutionContext::Kind::Remote);
    EXPECT_EQ(e.context.url_pattern, "https://*.example.com/*");
    ASSERT_EQ(e.windows.size(), 2u);
    EXPECT_TRUE(e.windows[1].matches("aux-1"));
    // Window patterns match case-sensitively: "main" does not match "Main".
    EXPECT_FALSE(e.windows[0].matches("Main"));
    ASSERT_EQ(e.webviews.size(), 1u);
    EXPECT_EQ(e.webviews[0].text(), "vista");
    EXPECT_FALSE(e.scope.has_value());
}

TEST(ResolveGrants, RefusesWhatDoesNotResolve) {
    const tela::Catalogue catalogue = full_catalogue();
    // Each id fails differently: no group given, a group without a permission, an unknown group or
    // permission, a bare command name, an extra segment, the wrong case, or nothing at all.
    for (const char* id :
         {"default", "core", "core:nothing", "nowhere:default", "core:window:allow-nothing",
          "core:window:title", "core:default:extra", "Core:default", ""})
        EXPECT_FALSE(tela::resolve_grants(catalogue, local_main({id})).ok()) << id;

    tela::GrantDeclaration bad_pattern = local_main({"core:resources:default"});
    bad_pattern.windows = {"[main"};
    auto r = tela::resolve_grants(catalogue, bad_pattern);
    ASSERT_FALSE(r.ok());
    // A bad window pattern fails the whole resolution, and the message quotes the pattern.
    EXPECT_NE(r.error().message.find("[main"), std::string::npos);

    // A set that names itself, directly or through another set.
    tela::Catalogue looping;
    tela::GroupManifest a, b;
    a.default_set = tela::PermissionSet{"default", "", {"b:default"}};
    b.default_set = tela::PermissionSet{"default", "", {"a:default"}};
    looping.emplace("a", a);
    looping.emplace("b", b);
    // a:default names b:default, which names a:default again; resolution must report the cycle
    // instead of expanding forever.
    EXPECT_FALSE(tela::resolve_grants(looping, local_main({"a:default"})).ok());
}

} // namespace
