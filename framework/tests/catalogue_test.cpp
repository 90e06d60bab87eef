/*
 * Checks the full permission catalogue: the order of its groups and their permission, command and
 * default-set counts. It also checks the rule that names each permission after one command, the
 * opener's single scoped permission, and the members and stored order of every default set.
 * commands_of collects the commands that a group's permissions allow or deny. The fixture gives
 * each test its own catalogue from full_catalogue().
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/catalogue.hpp"
#include "framework/tests/full_catalogue.hpp"

namespace {

using tela::testing::full_catalogue;

// A set, so a command named by both its allow- and its deny- permission counts once: core:window's
// 158 permissions name 79 commands.
std::set<std::string> commands_of(const tela::GroupManifest& g) {
    std::set<std::string> commands;
    for (const auto& [id, p] : g.permissions) {
        commands.insert(p.allow_commands.begin(), p.allow_commands.end());
        commands.insert(p.deny_commands.begin(), p.deny_commands.end());
    }
    return commands;
}

const tela::Permission& permission(const tela::Catalogue& c, const std::string& group,
                                   const std::string& id) {
    return c.at(group).permissions.at(id);
}

class Catalogue : public ::testing::Test {
protected:
    // A fixture member, so it is built anew for each test and no test sees another's changes.
    const tela::Catalogue catalogue = full_catalogue();
};

TEST_F(Catalogue, GroupsAndCounts) {
    struct Row {
        const char* group;
        std::size_t permissions, commands, default_members;
    };
    // "core" has no permissions of its own, only a default set of nine. Opener's 7 permissions are
    // the pairs of 3 commands plus allow-default-urls, which names no command.
    const Row rows[] = {
        {"core", 0, 0, 9},           {"core:app", 36, 18, 8},
        {"core:event", 8, 4, 4},     {"core:image", 10, 5, 5},
        {"core:menu", 44, 22, 22},   {"core:path", 18, 9, 9},
        {"core:resources", 2, 1, 1}, {"core:tray", 32, 16, 16},
        {"core:webview", 36, 18, 4}, {"core:window", 158, 79, 28},
        {"deep-link", 8, 4, 1},      {"opener", 7, 3, 3},
    };
    std::vector<std::string> names;
    // Iterating the catalogue gives the group names in byte order.
    for (const auto& [name, group] : catalogue)
        names.push_back(name);
    std::vector<std::string> expected;
    for (const Row& r : rows)
        expected.push_back(r.group);
    EXPECT_EQ(names, expected); // "core" before "core:app", the plug-ins after every core group

    std::size_t permissions = 0, commands = 0;
    for (const Row& r : rows) {
        const tela::GroupManifest& g = catalogue.at(r.group);
        EXPECT_EQ(g.permissions.size(), r.permissions) << r.group;
        EXPECT_EQ(commands_of(g).size(), r.commands) << r.group;
        ASSERT_TRUE(g.default_set.has_value()) << r.group;
        EXPECT_EQ(g.default_set->permissions.size(), r.default_members) << r.group;
        permissions += g.permissions.size();
        commands += commands_of(g).size();
    }
    // Totals across all twelve groups.
    EXPECT_EQ(permissions, 359u);
    EXPECT_EQ(commands, 179u);
}

// Every permission but one allows or denies exactly one command and is named after it; each
// command has both; nothing optional is present but the one scope allow list.
TEST_F(Catalogue, NamingRuleAndAbsentMembers) {
    // For each command, permission_identifier builds the pair allow-<name> and deny-<name> with
    // underscores turned into hyphens: ("allow-", "from_bytes") gives "allow-from-bytes".
    std::size_t allowing = 0, denying = 0;
    for (const auto& [group, g] : catalogue) {
        EXPECT_TRUE(g.permission_sets.empty()) << group;
        EXPECT_FALSE(g.global_scope_schema.has_value()) << group;
        EXPECT_EQ(g.default_set->identifier, "default");
        EXPECT_EQ(g.default_set->description, ""); // present and empty
        for (const auto& [id, p] : g.permissions) {
            EXPECT_EQ(p.identifier, id);
            EXPECT_FALSE(p.version.has_value()) << id;
            EXPECT_FALSE(p.description.has_value()) << id;
            EXPECT_FALSE(p.scope_deny.has_value()) << id;
            EXPECT_FALSE(p.platforms.has_value()) << id;
            // The opener's scoped permission names no command, so the naming rule is skipped for
            // it.
            if (group == "opener" && id == "allow-default-urls")
                continue;
            EXPECT_FALSE(p.scope_allow.has_value()) << group << " " << id;
            const bool allow = id.starts_with("allow-");
            const auto& named = allow ? p.allow_commands : p.deny_commands;
            const auto& other = allow ? p.deny_commands : p.allow_commands;
            ASSERT_EQ(named.size(), 1u) << group << " " << id;
            EXPECT_TRUE(other.empty()) << group << " " << id;
            EXPECT_EQ(id, tela::permission_identifier(allow ? "allow-" : "deny-", named[0]));
            const std::string twin =
                tela::permission_identifier(allow ? "deny-" : "allow-", named[0]);
            EXPECT_TRUE(g.permissions.contains(twin)) << twin;
            ++(allow ? allowing : denying);
        }
    }
    // The 179 pairs plus the opener's scoped permission make the 359 permissions counted in
    // GroupsAndCounts.
    EXPECT_EQ(allowing, 179u);
    EXPECT_EQ(denying, 179u);
}

TEST_F(Catalogue, DefaultUrlsOfTheOpener) {
    const tela::Permission& p = permission(catalogue, "opener", "allow-default-urls");
    EXPECT_TRUE(p.allow_commands.empty());
    EXPECT_TRUE(p.deny_commands.empty());
    ASSERT_TRUE(p.scope_allow.has_value());
    // Four URL patterns, each an object with only a "url" key.
    EXPECT_EQ(*p.scope_allow, (std::vector<lib::Json>{{{"url", "mailto:*"}},
                                                      {{"url", "tel:*"}},
                                                      {{"url", "http://*"}},
                                                      {{"url", "https://*"}}}));
    for (const lib::Json& entry : *p.scope_allow)
        EXPECT_EQ(entry.size(), 1u);
    EXPECT_FALSE(p.scope_deny.has_value());
    // Byte order puts "allow-default-urls" before "allow-open-url", since 'd' precedes 'o'.
    EXPECT_EQ(catalogue.at("opener").permissions.begin()->first, "allow-default-urls");
}

// Default sets keep their stored order, which is not byte order.
TEST_F(Catalogue, DefaultSetsInStoredOrder) {
    struct Row {
        const char* group;
        const char* first;
        const char* last;
    };
    // The first and last members of each group's default set as stored; a single-member set has
    // the same name at both ends.
    const Row rows[] = {
        {"core", "core:path:default", "core:tray:default"},
        {"core:app", "allow-version", "allow-supports-multiple-windows"},
        {"core:event", "allow-listen", "allow-emit-to"},
        {"core:image", "allow-new", "allow-size"},
        {"core:menu", "allow-new", "allow-set-icon"},
        {"core:path", "allow-resolve-directory", "allow-is-absolute"},
        {"core:resources", "allow-close", "allow-close"},
        {"core:tray", "allow-new", "allow-set-icon-with-as-template"},
        {"core:webview", "allow-get-all-webviews", "allow-internal-toggle-devtools"},
        {"core:window", "allow-get-all-windows", "allow-internal-toggle-maximize"},
        {"deep-link", "allow-get-current", "allow-get-current"},
        {"opener", "allow-open-url", "allow-default-urls"},
    };
    for (const Row& r : rows) {
        const auto& members = catalogue.at(r.group).default_set->permissions;
        EXPECT_EQ(members.front(), r.first) << r.group;
        EXPECT_EQ(members.back(), r.last) << r.group;
    }
    EXPECT_EQ(catalogue.at("core:app").default_set->permissions,
              (std::vector<std::string>{"allow-version", "allow-name", "allow-toolkit-version",
                                        "allow-identifier", "allow-bundle-type",
                                        "allow-register-listener", "allow-remove-listener",
                                        "allow-supports-multiple-windows"}));
    // "core"'s set lists the core groups' default sets in its own order, not in the catalogue's
    // order.
    EXPECT_EQ(catalogue.at("core").default_set->permissions,
              (std::vector<std::string>{
                  "core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}));
}

// "core" names only the core groups' default sets; every other set names its own group's
// "allow-" permissions, each once; no set names a "deny-" permission.
TEST_F(Catalogue, DefaultSetMembers) {
    for (const auto& [group, g] : catalogue) {
        const auto& members = g.default_set->permissions;
        // A set exactly as large as the list means that no member repeats.
        EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), members.size())
            << group;
        for (const std::string& member : members) {
            if (group == "core") {
                EXPECT_TRUE(member.starts_with("core:") && member.ends_with(":default")) << member;
                // Dropping the eight characters of ":default" leaves the group name:
                // "core:path:default" names "core:path".
                EXPECT_TRUE(catalogue.contains(member.substr(0, member.size() - 8))) << member;
            } else {
                EXPECT_TRUE(member.starts_with("allow-")) << group << " " << member;
                EXPECT_TRUE(g.permissions.contains(member)) << group << " " << member;
            }
        }
    }
}

// An identifier that begins another covers only its own command.
TEST_F(Catalogue, PrefixesCoverOnlyTheirOwnCommand) {
    struct Row {
        const char* group;
        const char* id;
        const char* command;
    };
    // Each identifier here begins a longer one ("allow-emit" begins "allow-emit-to"), yet it
    // allows only its own command.
    const Row rows[] = {
        {"core:event", "allow-emit", "emit"},
        {"core:image", "allow-from-bytes", "from_bytes"},
        {"core:menu", "allow-remove", "remove"},
        {"core:menu", "allow-set-as-window-menu", "set_as_window_menu"},
        {"core:menu", "allow-text", "text"},
        {"core:path", "allow-resolve", "resolve"},
        {"core:tray", "allow-set-icon", "set_icon"},
        {"core:tray", "allow-show-menu", "show_menu"},
        {"core:tray", "allow-set-title", "set_title"},
        {"core:webview", "allow-create-webview", "create_webview"},
        {"core:webview", "allow-webview-position", "webview_position"},
        {"core:webview", "allow-webview-size", "webview_size"},
        {"core:window", "allow-set-visible-on-all-workspaces", "set_visible_on_all_workspaces"},
        {"core:app", "allow-toolkit-version", "toolkit_version"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(permission(catalogue, r.group, r.id).allow_commands,
                  std::vector<std::string>{r.command})
            << r.group << " " << r.id;

    // Byte order: an identifier before those it begins; every "allow-" before every "deny-".
    const auto& event = catalogue.at("core:event").permissions;
    std::vector<std::string> ids;
    for (const auto& [id, p] : event)
        ids.push_back(id);
    // A shorter identifier sorts before those it begins, and 'a' sorting before 'd' puts every
    // allow- ahead of every deny-.
    EXPECT_EQ(ids, (std::vector<std::string>{"allow-emit", "allow-emit-to", "allow-listen",
                                             "allow-unlisten", "deny-emit", "deny-emit-to",
                                             "deny-listen", "deny-unlisten"}));
}

TEST_F(Catalogue, CommandsOutsideEverySet) {
    // Looks for the command's allow- identifier among the group's default-set members.
    auto in_default_set = [&](const std::string& group, const std::string& command) {
        const auto& members = catalogue.at(group).default_set->permissions;
        return std::find(members.begin(), members.end(),
                         tela::permission_identifier("allow-", command)) != members.end();
    };
    // These commands' allow- permissions are left out of the default sets, so a default grant does
    // not reach them.
    for (const char* command :
         {"app_hide", "app_show", "default_window_icon", "exit", "fetch_data_store_identifiers",
          "fetch_profile_identifiers", "remove_data_store", "remove_profile", "set_app_theme",
          "set_dock_visibility"})
        EXPECT_FALSE(in_default_set("core:app", command)) << command;
    for (const char* command : {"start_dragging", "set_title", "close", "minimize", "create"})
        EXPECT_FALSE(in_default_set("core:window", command)) << command;
    for (const char* command : {"is_registered", "register", "unregister"})
        EXPECT_FALSE(in_default_set("deep-link", command)) << command;
    EXPECT_FALSE(in_default_set("opener", "open_path"));

    // The window's default set changes the window only through the maximise toggle.
    std::size_t setters = 0;
    // Checks that each of core:window's setters lies outside the default set; the count of 37
    // makes the test fail when setters are added or removed.
    for (const std::string& command : commands_of(catalogue.at("core:window")))
        if (command.starts_with("set_")) {
            ++setters;
            EXPECT_FALSE(in_default_set("core:window", command)) << command;
        }
    EXPECT_EQ(setters, 37u);
}

} // namespace
