/*
 * Checks admit(), which turns a command key into a route and applies the ACL. Keys of the form
 * "plugin:<name>|<command>" become plugin routes and need a grant. Other keys are application
 * commands: they are admitted from local pages without a grant unless app_commands_need_grant is
 * set, and from remote pages only with one. Also checks the refusal texts and classify_page.
 */
#include "framework/admission.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

const PageOrigin local_page{true, "tela://localhost/index.html"};
const PageOrigin remote_page{false, "https://app.example.com/"};

// The entry keeps the default context, so it admits only local pages in window "main".
Authority authority_granting(std::string key) {
    Authority a;
    GrantEntry e;
    e.windows.push_back(lib::Glob::parse("main").value());
    a.allowed[std::move(key)] = {std::move(e)};
    return a;
}

TEST(Admission, PluginCommandsNeedAGrant) {
    Authority a = authority_granting("plugin:window|start_dragging");
    auto ok = admit(a, "plugin:window|start_dragging", "main", "main", local_page);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->kind, CommandRoute::Kind::Plugin);
    EXPECT_EQ(ok->plugin, "window");
    EXPECT_EQ(ok->command, "start_dragging");

    auto refused = admit(a, "plugin:window|minimize", "main", "main", local_page);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Command plugin:window|minimize not allowed by ACL");
    // The same grant fits neither a remote page nor window "other".
    EXPECT_FALSE(admit(a, "plugin:window|start_dragging", "main", "main", remote_page).ok());
    EXPECT_FALSE(admit(a, "plugin:window|start_dragging", "other", "other", local_page).ok());
}

TEST(Admission, ApplicationCommandsFromLocalPagesNeedNoGrant) {
    Authority a;
    auto ok = admit(a, "estado", "any", "any", local_page);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->kind, CommandRoute::Kind::Application);
    EXPECT_EQ(ok->command, "estado");

    auto remote = admit(a, "estado", "main", "main", remote_page);
    ASSERT_FALSE(remote.ok());
    EXPECT_EQ(remote.error().message, "Command estado not allowed by ACL");
}

TEST(Admission, ApplicationCommandsFromRemotePagesWithAGrant) {
    Authority a;
    GrantEntry e;
    e.context.kind = ExecutionContext::Kind::Remote;
    e.context.remote = lib::Glob::parse("https://app.example.com/*").value();
    e.windows.push_back(lib::Glob::parse("main").value());
    a.allowed["estado"] = {e};
    EXPECT_TRUE(admit(a, "estado", "main", "main", remote_page).ok());
}

TEST(Admission, OwnCommandFlagPutsApplicationCommandsUnderTheTable) {
    Authority a = authority_granting("estado");
    // With the flag set, "estado" passes through its grant, while "abrir", which has none, is
    // refused even from a local page.
    a.app_commands_need_grant = true;
    EXPECT_TRUE(admit(a, "estado", "main", "main", local_page).ok());
    EXPECT_EQ(admit(a, "abrir", "main", "main", local_page).error().message,
              "Command abrir not allowed by ACL");
}

TEST(Admission, PluginNameWithoutCommand) {
    Authority a = authority_granting("plugin:odd");
    // Without "|", the whole rest of the key becomes the plugin name and the command is empty.
    auto r = admit(a, "plugin:odd", "main", "main", local_page);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->plugin, "odd");
    EXPECT_EQ(r->command, "");
}

TEST(Admission, Texts) {
    EXPECT_EQ(not_found_message("Abrir"), "Command Abrir not found");
    // The name is inserted as given, leading space included.
    EXPECT_EQ(not_allowed_message(" x"), "Command  x not allowed by ACL");
}

TEST(PageOrigin, LocalOnlyWhenBothUrlsAreOnTheOwnOrigin) {
    // Local needs both URLs on scheme "tela" and host "localhost" with no port. Path, query and
    // fragment do not matter, and the returned url is always the reported one.
    struct Case {
        std::string_view reported, committed;
        bool local;
    } cases[] = {
        {"tela://localhost/index.html", "tela://localhost/", true},
        {"tela://localhost/a/b?c#d", "tela://localhost/a/b", true},
        {"tela://localhost/", "https://app.example.com/", false},
        {"https://app.example.com/", "tela://localhost/", false},
        {"tela://other/index.html", "tela://other/index.html", false},
        {"tela://localhost:8080/", "tela://localhost:8080/", false},
        {"http://localhost/", "http://localhost/", false},
        {"not a url", "tela://localhost/", false},
    };
    for (const Case& c : cases) {
        PageOrigin o = classify_page(c.reported, c.committed);
        EXPECT_EQ(o.local, c.local) << c.reported << " / " << c.committed;
        EXPECT_EQ(o.url, c.reported);
    }
}

} // namespace
} // namespace tela
