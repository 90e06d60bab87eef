/*
 * Checks RestorePoint. save_file and save_linked_file capture a record's state, the test changes
 * the record as a run would, and restore puts it back. The at helper turns the state at a path
 * into one string, so the states before and after compare with a single equality. The cases cover
 * missing files and folders, content and mode, links, repeated saves of one record, partial
 * failure, and refusing folders and FIFOs.
 */
#include "platform/restore_point.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

#include "platform/files.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What is at a path, links not followed: "-" for nothing, "link:<target>", "dir", or
// "<octal mode>:<bytes>".
std::string at(const fs::path& path) {
    struct stat st {};
    // lstat describes a link itself rather than its target. A failed lstat counts as nothing being
    // there.
    if (::lstat(path.c_str(), &st) != 0)
        return "-";
    if (S_ISLNK(st.st_mode))
        return "link:" + fs::read_symlink(path).string();
    if (S_ISDIR(st.st_mode))
        return "dir";
    // Eight chars hold the at most four octal digits left by the 07777 mask, plus the terminator.
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", st.st_mode & 07777);
    // A file that cannot be read shows as "?" after its mode.
    return mode + (":" + read_file(path).value_or("?"));
}

// Unwraps a save result, recording a test failure if it failed. In that case it returns a default
// RestorePoint so that the test can go on.
RestorePoint kept(lib::Result<RestorePoint> point) {
    EXPECT_TRUE(point) << point.error().message;
    return point ? std::move(point).value() : RestorePoint();
}

// Each record as it stood, changed as a run would change it, then put back.
TEST(RestorePoint, PutsEachRecordBackExactly) {
    struct Case {
        const char* name;
        const char* record; // in the test's folder
        std::function<void(const fs::path&record)> before, change;
    } cases[] = {
        {"a file that was missing", "registro", [](const fs::path&) {},
         [](const fs::path& r) { ASSERT_TRUE(replace_file(r, "nuevo", 0644)); }},
        {"a file in folders that were missing", "a/b/registro", [](const fs::path&) {},
         [](const fs::path& r) {
             ASSERT_TRUE(create_folders(r.parent_path()));
             ASSERT_TRUE(replace_file(r, "nuevo", 0644));
         }},
        {"a file rewritten, its mode too (one that the mask of new files would change)", "registro",
         [](const fs::path& r) {
             // Eight bytes with a zero byte inside, so a restore that stopped at the first zero
             // would not compare equal.
             ASSERT_TRUE(replace_file(r, std::string_view("antes\n\0x", 8), 0644));
             // The mode is set after writing because the mask of new files may clear bits of 0666.
             // restore must bring back the 0666 itself.
             fs::permissions(r, fs::perms(0666));
         },
         [](const fs::path& r) { ASSERT_TRUE(replace_file(r, "nuevo", 0600)); }},
        {"a file removed", "registro",
         [](const fs::path& r) { ASSERT_TRUE(replace_file(r, "antes", 0600)); },
         [](const fs::path& r) { ASSERT_TRUE(remove_file(r)); }},
        {"a link replaced by a file", "registro",
         [](const fs::path& r) { fs::create_symlink("../otra/lista", r); },
         [](const fs::path& r) { ASSERT_TRUE(replace_file(r, "nuevo", 0600)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchFolder scratch("restore-point-test");
        const fs::path record = scratch.root / c.record;
        // Sets up the state to keep. For the missing cases this does nothing, so was becomes "-".
        c.before(record);
        const std::string was = at(record);
        RestorePoint point = kept(save_file(record));
        c.change(record);
        // The change must really alter the record, or the equality check after restore would prove
        // nothing.
        ASSERT_NE(at(record), was);
        ASSERT_TRUE(point.restore());
        EXPECT_EQ(at(record), was);
        EXPECT_EQ(at(scratch.root / "a"), "-") << "a folder made for it goes too";
        // The scratch root holds nothing when the record had not existed, and one entry otherwise.
        // This shows that neither made folders nor temporary files stay.
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.root), fs::directory_iterator{}),
                  was == "-" ? 0 : 1)
            << "nothing else stays beside it";
    }
}

TEST(RestorePoint, ALinkedRecordIsPutBackWhereTheLinkLeads) {
    test_support::ScratchFolder scratch("restore-point-test");
    const fs::path& raiz = scratch.root;
    fs::create_directories(raiz / "dotfiles");
    fs::create_symlink("dotfiles/lista", raiz / "lista");
    fs::create_symlink("dotfiles/falta", raiz / "rota");
    ASSERT_TRUE(replace_file(raiz / "dotfiles" / "lista", "antes", 0600));

    RestorePoint point;
    for (const char* record : {"lista", "rota"})
        point.add(kept(save_linked_file(raiz / record)));
    ASSERT_TRUE(replace_linked_file(raiz / "lista", "nuevo", 0644));
    ASSERT_TRUE(replace_linked_file(raiz / "rota", "nuevo", 0644));
    ASSERT_TRUE(point.restore());
    // The links stay as they were. The target that existed gets its old content and mode back, and
    // the target that was missing is removed again.
    EXPECT_EQ(at(raiz / "lista"), "link:dotfiles/lista");
    EXPECT_EQ(at(raiz / "dotfiles" / "lista"), "600:antes");
    EXPECT_EQ(at(raiz / "rota"), "link:dotfiles/falta");
    EXPECT_EQ(at(raiz / "dotfiles" / "falta"), "-");
}

TEST(RestorePoint, TheFirstStateKeptCountsAndAnUnchangedRecordIsNotWritten) {
    test_support::ScratchFolder scratch("restore-point-test");
    const fs::path uno = scratch.root / "uno", dos = scratch.write("dos", "igual");
    RestorePoint point;
    point.add(kept(save_file(uno)));
    point.add(kept(save_file(dos)));
    ASSERT_TRUE(replace_file(uno, "segundo", 0644));
    // uno is saved a second time, now that it exists. restore keeps the first state, so uno ends
    // up missing.
    point.add(kept(save_file(uno))); // there by now, but it was not at first
    ASSERT_TRUE(replace_file(uno, "tercero", 0644));
    // An unchanged inode after restore shows that dos, already as it was, was not replaced.
    struct stat antes {};
    ASSERT_EQ(::lstat(dos.c_str(), &antes), 0);

    ASSERT_TRUE(point.restore());
    EXPECT_EQ(at(uno), "-");
    struct stat despues {};
    ASSERT_EQ(::lstat(dos.c_str(), &despues), 0);
    EXPECT_EQ(despues.st_ino, antes.st_ino) << "a record as it was is left alone";
}

TEST(RestorePoint, WhatCannotBePutBackIsNamedAndTheRestIsStillPutBack) {
    test_support::ScratchFolder scratch("restore-point-test");
    const fs::path& raiz = scratch.root;
    const fs::path otra = scratch.write("otra", "antes"), tapada = scratch.write("tapada", "antes");
    RestorePoint point;
    for (const fs::path& record : {otra, tapada, raiz / "nueva"})
        point.add(kept(save_file(record)));
    ASSERT_TRUE(replace_file(otra, "nuevo", 0644));
    ASSERT_TRUE(replace_file(raiz / "nueva", "nuevo", 0644));
    // Something else took the record's place, and holds what is not ours.
    fs::remove(tapada);
    fs::create_directories(tapada / "ajeno");

    // restore reports a failure but still puts back otra and removes nueva. The message starts
    // with tapada's path and holds no ';', so only the one failure is named.
    auto s = point.restore();
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.error().message.starts_with(tapada.string() + ": ")) << s.error().message;
    EXPECT_EQ(s.error().message.find(';'), std::string::npos) << "one failure, one name";
    EXPECT_EQ(read_file(otra), "antes");
    EXPECT_EQ(at(raiz / "nueva"), "-");
    EXPECT_EQ(at(tapada / "ajeno"), "dir");
}

TEST(RestorePoint, OnlyAFileOrALinkIsARecord) {
    test_support::ScratchFolder scratch("restore-point-test");
    fs::create_directory(scratch.root / "carpeta");
    ::mkfifo((scratch.root / "fifo").c_str(), 0600);
    for (const char* name : {"carpeta", "fifo"}) {
        // save_file refuses anything that is not a regular file, and the error names the path.
        auto point = save_file(scratch.root / name);
        ASSERT_FALSE(point) << name;
        EXPECT_EQ(point.error().message, (scratch.root / name).string() + ": not a regular file");
    }
}

} // namespace
} // namespace platform
