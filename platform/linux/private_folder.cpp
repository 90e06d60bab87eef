#include "platform/private_folder.hpp"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/env.hpp"
#include "platform/exclusive_lock.hpp"
#include "platform/linux/fd.hpp"
#include "platform/linux/own_place.hpp"
#include "platform/private_folder_choice.hpp"

namespace platform {

namespace fs = std::filesystem;
using detail::Fd;
using detail::own_place;
using detail::OwnPlace;

struct PrivateFolder::Held {
    Fd fd;
    fs::path path;
};

PrivateFolder::PrivateFolder(std::unique_ptr<Held> held) : held_(std::move(held)) {}
PrivateFolder::PrivateFolder(PrivateFolder&&) noexcept = default;
PrivateFolder& PrivateFolder::operator=(PrivateFolder&&) noexcept = default;
PrivateFolder::~PrivateFolder() = default;

const fs::path& PrivateFolder::path() const {
    return held_->path;
}

namespace {

// The system's link to an open folder: a path looked up through it reaches that folder itself.
fs::path through(int folder, std::string_view name) {
    return fs::path("/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(folder)) / name;
}

PrivateFolder folder_of(Fd fd, fs::path path) {
    return PrivateFolder(
        std::make_unique<PrivateFolder::Held>(PrivateFolder::Held{std::move(fd), std::move(path)}));
}

std::string own_name(std::string_view name) {
    // The user id in the name keeps users apart where the folder is shared by all of them.
    return std::string(name) + "-" + std::to_string(::geteuid());
}

lib::Error os_error(int errnum) {
    return lib::error(lib::os_error_text(errnum));
}

// What stands at `name` in the folder open as `parent`.
struct Look {
    Standing standing = Standing::missing;
    Fd folder;   // open, when it is this user's own
    int why = 0; // else why not, as the system's error number
};

lib::Result<Look> look_at(int parent, const std::string& name) {
    Fd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        const int e = errno;
        if (e == ENOENT)
            return Look{Standing::missing, Fd(), e};
        // A link (never followed), a file, a FIFO, a folder that only its owner may open.
        if (e == ENOTDIR || e == ELOOP || e == EACCES)
            return Look{Standing::other, Fd(), e};
        return os_error(e);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return os_error(errno);
    if (st.st_uid != ::geteuid())
        return Look{Standing::other, Fd(), EPERM};
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return os_error(errno);
    return Look{Standing::own, std::move(fd), 0};
}

// As look_at, once the folder is made where nothing stood.
lib::Result<Look> make_and_look(int parent, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        return os_error(errno);
    return look_at(parent, name);
}

lib::Error taken(const fs::path& folder) {
    return lib::error("otro usuario ocupa " + folder.string() +
                      " y no hay otra carpeta tuya en la que nadie más pueda escribir");
}

// How long a process waits for another process of the user to make its choice: a few system
// calls, unless that process hangs.
constexpr std::chrono::seconds choice_wait(5);

lib::Error choice_held(const fs::path& lock) {
    return lib::error("otro proceso de tu usuario tiene tomado " + lock.string() +
                      " desde hace más de " + std::to_string(choice_wait.count()) +
                      " segundos, y mientras lo tenga no se puede elegir tu carpeta privada");
}

// The lock under which a process of the user makes its folder in `place`, beside it. The error
// says why when another process holds it past the wait.
lib::Result<ExclusiveLock> take_turn(const OwnPlace& place, const std::string& lock_name) {
    auto lock = exclusive_lock(through(place.fd.get(), lock_name), choice_wait);
    if (!lock)
        return lock.error();
    if (!*lock)
        return choice_held(place.path / lock_name);
    return std::move(**lock);
}

bool stands_in(const OwnPlace& place, const std::string& name) {
    struct stat st {};
    return !place.missing && ::fstatat(place.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

fs::path PrivateFolder::entry(std::string_view name) const {
    return through(held_->fd.get(), name);
}

lib::Result<PrivateFolder> private_folder_in(const fs::path& shared, std::string_view name) {
    const std::string own = own_name(name);
    Fd parent(::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0)
        return os_error(errno);
    auto made = make_and_look(parent.get(), own);
    if (!made)
        return made.error();
    if (made->standing != Standing::own)
        return os_error(made->why);
    return folder_of(std::move(made->folder), shared / own);
}

lib::Result<PrivateFolder> private_folder_for(const fs::path& shared, std::string_view name) {
    const std::string own = own_name(name);
    const std::string lock_name = own + ".lock";
    Fd parent(::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0)
        return os_error(errno);

    // The fallback is made only under the lock beside it, which is made first; the shared folder
    // without it, but whoever finds that folder looks for the lock after it and, when it stands,
    // chooses again under it. So a process that falls back and one that takes the shared folder
    // never choose apart, and nothing is made in a place of the user's own while nobody falls
    // back.
    std::optional<ExclusiveLock> turn;
    // A name found free may be taken by another user before it is made here: the choice is then
    // made again over what stands now.
    for (int round = 0; round < 8; ++round) {
        auto in_shared = look_at(parent.get(), own);
        if (!in_shared)
            return in_shared.error();
        // Looked at after the shared folder, so that a lock made before that look is seen.
        std::optional<OwnPlace> place = own_place(false);
        std::optional<Look> fallback;
        if (place && !place->missing) {
            auto found = look_at(place->fd.get(), own);
            if (!found)
                return found.error();
            fallback = std::move(*found);
        } else if (place) {
            fallback = Look{Standing::missing, Fd(), ENOENT};
        }
        const auto choice = choose_private_folder(
            {in_shared->standing,
             fallback ? std::optional<Standing>(fallback->standing) : std::nullopt});
        if (choice == PrivateFolderChoice::none)
            return taken(shared / own);

        if (choice == PrivateFolderChoice::fallback) {
            if (fallback->standing == Standing::own)
                return folder_of(std::move(fallback->folder), place->path / own);
            if (!turn) {
                auto made_place = own_place(true);
                if (!made_place)
                    return taken(shared / own);
                auto lock = take_turn(*made_place, lock_name);
                if (!lock)
                    return lock.error();
                turn = std::move(*lock);
                continue; // look again, holding it
            }
            if (!place || place->missing)
                return taken(shared / own);
            auto made = make_and_look(place->fd.get(), own);
            if (!made)
                return made.error();
            continue;
        }

        if (in_shared->standing == Standing::missing) {
            if (auto made = make_and_look(parent.get(), own); !made)
                return made.error();
            continue;
        }
        if (!turn && place && stands_in(*place, lock_name)) {
            auto lock = take_turn(*place, lock_name);
            if (!lock)
                return lock.error();
            turn = std::move(*lock);
            continue;
        }
        return folder_of(std::move(in_shared->folder), shared / own);
    }
    return taken(shared / own);
}

lib::Result<PrivateFolder> private_temp_folder() {
    return private_folder_for(temp_dir(), "corvanil");
}

lib::Result<PrivateFolder> private_runtime_folder(std::string_view name) {
    if (auto runtime = folder_env("XDG_RUNTIME_DIR"))
        if (Fd fd = detail::open_own_folder(*runtime); fd.get() >= 0)
            return folder_of(std::move(fd), *runtime);
    // /tmp is shared between users: anything of ours there lives in a folder of our own.
    return private_folder_for("/tmp", name);
}

} // namespace platform
