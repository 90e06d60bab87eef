/*
 * Tests the rules for deciding whether a folder is the user's own. parse_accounts turns passwd and
 * group texts into an Accounts value. group_of_user_alone uses that value to judge whether a group
 * holds the user and no one else. only_user_can_change applies that judgement to a chain of
 * FolderFacts, the place first and the root last, so a group-writable folder passes only when its
 * group is the user's alone.
 */
#include "platform/linux/own_folder_rule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace platform::detail {
namespace {

// Ana's uid, the same 1000 the passwd texts below give the account "ana"; each case asks about
// this user.
constexpr uid_t ana = 1000;

// Six passwd lines yield two users. The blank line, the line starting with "+", the uid "mil" that
// is not a number and the line cut short after its uid are passed over. The group entry with an
// empty gid is passed over too.
TEST(Accounts, ParsedFromTheFilesTextsPassingOverWhatIsNoEntry) {
    const Accounts a = parse_accounts("ana:x:1000:1000:Ana:/home/ana:/bin/bash\n"
                                      "\n"
                                      "+::::::\n"
                                      "sin-numero:x:mil:1000::/:/bin/sh\n"
                                      "corta:x:1001\n"
                                      "beto:x:1001:100::/home/beto:/bin/sh",
                                      "ana:x:1000:\n"
                                      "users:x:100:ana,beto\n"
                                      "+:::\n"
                                      "rota:x::ana\n");
    // Beto's line has no trailing newline and is still read.
    ASSERT_EQ(a.users.size(), 2u);
    EXPECT_EQ(a.users[0].name, "ana");
    EXPECT_EQ(a.users[0].uid, 1000u);
    EXPECT_EQ(a.users[0].group, 1000u);
    EXPECT_EQ(a.users[1].name, "beto");
    EXPECT_EQ(a.users[1].group, 100u);
    ASSERT_EQ(a.groups.size(), 2u);
    EXPECT_EQ(a.groups[0].gid, 1000u);
    // An empty member field gives no members, not one empty name.
    EXPECT_TRUE(a.groups[0].members.empty());
    EXPECT_EQ(a.groups[1].members, (std::vector<std::string>{"ana", "beto"}));
}

// From these cases, a group is the user's alone only when every account with that gid as its
// primary group, and every name listed in any entry for that gid, belongs to the user's uid. A
// listed name with no account, a name the user shares with another uid, or a gid no file names
// each make it false. An empty group the user is not in is false as well.
TEST(OwnFolderRule, AGroupOfTheUserAlone) {
    const char* users = "ana:x:1000:1000::/home/ana:/bin/sh\n"
                        "beto:x:1001:1001::/home/beto:/bin/sh\n";
    struct Case {
        const char* what;
        const char* passwd;
        const char* group;
        gid_t gid;
        bool alone;
    } cases[] = {
        {"the user's private group", users, "ana:x:1000:\nbeto:x:1001:\n", 1000, true},
        {"listed with the user as its only member", users, "solo-ana:x:1500:ana\n", 1500, true},
        {"the primary group of another account too",
         "ana:x:1000:1000::/:/bin/sh\nbeto:x:1001:1000::/:/bin/sh\n", "ana:x:1000:\n", 1000, false},
        {"another member listed", users, "ana:x:1000:beto\n", 1000, false},
        {"a member that is no account", users, "ana:x:1000:ana,fantasma\n", 1000, false},
        {"a second entry of that group lists another", users, "ana:x:1000:\notro:x:1000:beto\n",
         1000, false},
        {"another account of the user's own id listed",
         "ana:x:1000:1000::/:/bin/sh\n"
         "ana2:x:1000:1000::/:/bin/sh\n",
         "ana:x:1000:ana2\n", 1000, true},
        {"a name of the user's that another id has too",
         "ana:x:1000:1000::/:/bin/sh\nana:x:1001:1001::/:/bin/sh\n", "solo-ana:x:1500:ana\n", 1500,
         false},
        {"a group the user is not in", users, "vacio:x:1500:\n", 1500, false},
        {"a group no file names", users, "", 4242, false},
    };
    // Each case parses its own texts, so no accounts carry over between cases.
    for (const Case& c : cases)
        EXPECT_EQ(group_of_user_alone(parse_accounts(c.passwd, c.group), ana, c.gid), c.alone)
            << c.what;
}

// The cases show that the place must be a folder the user owns, writable by its group only when
// that group is the user's alone, and never by others. Each folder above it must be the user's, or
// root's under the same group rule; root's folder open to all is accepted only when sticky.
TEST(OwnFolderRule, OnlyTheUserCanChangeThePlace) {
    // 1000 is Ana's private group; 100 has Beto in it too.
    const Accounts accounts =
        parse_accounts("root:x:0:0::/root:/bin/sh\nana:x:1000:1000::/home/ana:/bin/sh\n"
                       "beto:x:1001:1001::/home/beto:/bin/sh\n",
                       "root:x:0:\nana:x:1000:\nbeto:x:1001:\nusers:x:100:ana,beto\n");
    // Sets S_IFDIR so these facts describe folders; the "not a folder" case builds its facts with
    // S_IFREG instead.
    const auto dir = [](uid_t owner, gid_t group, mode_t mode) {
        return FolderFacts{owner, group, static_cast<mode_t>(S_IFDIR | mode)};
    };
    // The ancestors shared by most cases, all writable only by their owner: Ana's home, and root's
    // homes folder and root folder.
    const FolderFacts home = dir(ana, 1000, 0755), homes = dir(0, 0, 0755), root = dir(0, 0, 0755);
    struct Case {
        const char* what;
        std::vector<FolderFacts> chain; // the place first, the root last
        bool own;
    } cases[] = {
        {"the user's, 0700", {dir(ana, 1000, 0700), home, homes, root}, true},
        {"the user's, 0755", {dir(ana, 1000, 0755), home, homes, root}, true},
        {"0775, its group the user's private one", {dir(ana, 1000, 0775), home, homes, root}, true},
        {"0775, its group another's too", {dir(ana, 100, 0775), home, homes, root}, false},
        {"0770, its group another's too", {dir(ana, 100, 0770), home, homes, root}, false},
        {"0757, others may write", {dir(ana, 1000, 0757), home, homes, root}, false},
        {"sticky and open to all, as /tmp", {dir(ana, 1000, 01777), home, homes, root}, false},
        {"another user's", {dir(1001, 1001, 0700), home, homes, root}, false},
        {"root's", {dir(0, 0, 0700), home, homes, root}, false},
        {"not a folder",
         {FolderFacts{ana, 1000, static_cast<mode_t>(S_IFREG | 0700)}, home, homes, root},
         false},
        {"in a home at 0775 of the private group",
         {dir(ana, 1000, 0700), dir(ana, 1000, 0775), homes, root},
         true},
        {"in a home at 0775 of a shared group",
         {dir(ana, 1000, 0700), dir(ana, 100, 0775), homes, root},
         false},
        {"in root's sticky folder open to all, as /tmp",
         {dir(ana, 1000, 0700), dir(0, 0, 01777), root},
         true},
        {"in root's folder open to all, not sticky",
         {dir(ana, 1000, 0700), dir(0, 0, 0777), root},
         false},
        {"in root's folder that root's group may write",
         {dir(ana, 1000, 0700), dir(0, 0, 0775), root},
         false},
        {"in another user's folder",
         {dir(ana, 1000, 0700), dir(1001, 1001, 0755), homes, root},
         false},
        {"in another user's sticky folder",
         {dir(ana, 1000, 0700), dir(1001, 1001, 01777), homes, root},
         false},
        {"under a root that others may write in",
         {dir(ana, 1000, 0700), home, homes, dir(0, 0, 0777)},
         false},
        {"nothing", {}, false},
    };
    // An empty chain gives false, so a missing place is never the user's.
    for (const Case& c : cases)
        EXPECT_EQ(only_user_can_change(c.chain, ana, accounts), c.own) << c.what;

    // Root's place, 0775 of root's own group.
    EXPECT_TRUE(only_user_can_change(std::vector{dir(0, 0, 0775), root}, 0, accounts));
}

} // namespace
} // namespace platform::detail
