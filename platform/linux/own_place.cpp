#include "platform/linux/own_place.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/env.hpp"

namespace platform::detail {

namespace fs = std::filesystem;

bool only_this_user_can_change(int folder) {
    struct stat st {};
    if (::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0)
        return false;
    Fd below;
    int current = folder;
    for (int depth = 0; depth < 256; ++depth) {
        Fd above(::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat up {};
        if (above.get() < 0 || ::fstat(above.get(), &up) != 0)
            return false;
        if (up.st_dev == st.st_dev && up.st_ino == st.st_ino)
            return true; // the top, its own parent
        const bool owner = up.st_uid == ::geteuid() || up.st_uid == 0;
        const bool kept = (up.st_mode & 022) == 0 || (up.st_mode & S_ISVTX) != 0;
        if (!owner || !kept)
            return false;
        st = up;
        below = std::move(above);
        current = below.get();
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
        if (fd.get() < 0 && errno == ENOENT && c.made_here) {
            if (!make)
                return OwnPlace{Fd(), c.path, true};
            // Made only in a folder where nobody else could swap it afterwards.
            const fs::path path = c.path.lexically_normal();
            const fs::path folder = path.has_filename() ? path : path.parent_path();
            Fd parent = open_own_folder(folder.parent_path());
            const std::string name = folder.filename();
            if (parent.get() >= 0 &&
                (::mkdirat(parent.get(), name.c_str(), 0700) == 0 || errno == EEXIST))
                fd = Fd(::openat(parent.get(), name.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (fd.get() >= 0 && only_this_user_can_change(fd.get()))
            return OwnPlace{std::move(fd), c.path, false};
    }
    return std::nullopt;
}

} // namespace platform::detail
