/*
 * Walks an open folder up through ".." to the top, gathering the owner, group and mode of each
 * folder on the way, and hands that chain to only_user_can_change. own_place tries the runtime
 * folder first and then the cache folder, and returns the first one that passes the check. The
 * account list is read only when some folder in the chain lets its group write. A missing cache
 * folder is made only inside a parent that passes the same check, and the new folder is checked
 * again once it is opened.
 */
#include "platform/linux/own_place.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/env.hpp"
#include "platform/linux/own_folder_rule.hpp"

namespace platform::detail {

namespace fs = std::filesystem;

bool only_this_user_can_change(int folder) {
    std::vector<FolderFacts> chain;
    Fd held; // the folder looked at, once above `folder`
    int current = folder;
    struct stat below {};
    // The walk gives up with false after 256 folders; the top is the first folder whose ".." has
    // the same device and inode as the folder below it.
    for (int depth = 0; depth < 256; ++depth) {
        struct stat st {};
        if (::fstat(current, &st) != 0)
            return false;
        if (depth > 0 && st.st_dev == below.st_dev && st.st_ino == below.st_ino) {
            // The top, its own parent. The groups are read only where one of them may write.
            const Accounts accounts = group_may_write(chain) ? read_accounts() : Accounts{};
            return only_user_can_change(chain, ::geteuid(), accounts);
        }
        chain.push_back({st.st_uid, st.st_gid, st.st_mode});
        below = st;
        // Opened relative to the folder already held, so the walk stays on the folders actually
        // reached and no path is looked up again; O_PATH needs no read permission.
        Fd above(::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (above.get() < 0)
            return false;
        // The move closes the folder held before, while `current` goes on naming the one just
        // opened.
        held = std::move(above);
        current = held.get();
    }
    return false;
}

Fd open_own_folder(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0 && !only_this_user_can_change(fd.get()))
        return Fd();
    return fd;
}

std::optional<OwnPlace> own_place(bool make) {
    struct Candidate {
        fs::path path;
        bool made_here; // the runtime folder is the system's to make
    };
    std::vector<Candidate> candidates;
    if (auto runtime = folder_env("XDG_RUNTIME_DIR"))
        candidates.push_back({*runtime, false});
    if (auto cache = folder_env("XDG_CACHE_HOME"))
        candidates.push_back({*cache, true});
    else if (auto home = folder_env("HOME"))
        candidates.push_back({*home / ".cache", true});

    for (const Candidate& c : candidates) {
        Fd fd(::open(c.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Only the cache candidate is made here; a missing runtime folder just moves on to the
        // next candidate.
        if (fd.get() < 0 && errno == ENOENT && c.made_here) {
            if (!make)
                return OwnPlace{Fd(), c.path, true};
            // Made only in a folder where nobody else could swap it afterwards.
            const fs::path path = c.path.lexically_normal();
            // A path with a trailing slash, as "/home/u/.cache/", keeps an empty filename after
            // normalizing, so its parent_path "/home/u/.cache" is the folder to make.
            const fs::path folder = path.has_filename() ? path : path.parent_path();
            Fd parent = open_own_folder(folder.parent_path());
            const std::string name = folder.filename();
            // EEXIST is accepted because another process may make the folder first; O_NOFOLLOW
            // then refuses a link planted at that name.
            if (parent.get() >= 0 &&
                (::mkdirat(parent.get(), name.c_str(), 0700) == 0 || errno == EEXIST))
                fd = Fd(::openat(parent.get(), name.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        // A folder found by EEXIST, or opened directly, still has to pass the check, so one that
        // belongs to someone else is refused.
        if (fd.get() >= 0 && only_this_user_can_change(fd.get()))
            return OwnPlace{std::move(fd), c.path, false};
    }
    return std::nullopt;
}

} // namespace platform::detail
