/*
 * File system helpers built on POSIX calls: reading whole files, appending a record in one write,
 * creating and removing files and folder trees without following links, and replacing a file
 * atomically. replace_file writes to an unnamed or pid-tagged temporary, syncs it, renames it over
 * the target and syncs the folder. remove_leftovers clears temporaries whose process is gone, and
 * replace_linked_file follows links first, so the link stays and its target is replaced. Failures
 * come back as a lib::Status holding the system's text, or as false or none.
 */
#include "platform/files.hpp"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/linux/fd.hpp"

namespace platform {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    // This is none when opening fails or the read hits a stream error; an empty file gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::size_t max_size) {
    // O_NONBLOCK keeps open from waiting on a FIFO named by the path; fstat then turns away
    // anything that is not a regular file, or is over max_size, before a byte is read.
    detail::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > max_size)
        return std::nullopt;
    // Exactly the size fstat reported is read: a file that shrinks meanwhile ends early and gives
    // none, and one that grows is cut at that size.
    auto bytes = detail::read_exactly(fd.get(), static_cast<std::size_t>(st.st_size));
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

bool path_exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool append_once(const std::filesystem::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // One write with O_APPEND keeps records of concurrent writers from interleaving.
    ssize_t n;
    do {
        n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n > 0 && n < static_cast<ssize_t>(bytes.size())) {
        // Part of it went in (a full disk): cut it off, so the next one starts on a clean line.
        off_t end = ::lseek(fd, 0, SEEK_CUR);
        // After an O_APPEND write the position is the file's end, so end - n is where this record
        // began; an end of 120 after 20 of 50 bytes cuts the file back to 100.
        if (end >= n)
            (void)::ftruncate(fd, end - n);
    }
    ::close(fd);
    // A short write gives false even after the cut, and so does a failed one.
    return n == static_cast<ssize_t>(bytes.size());
}

bool write_empty(const std::filesystem::path& path) {
    // An existing file is truncated to nothing.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

lib::Status create_folders(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        return lib::error(lib::os_error_text(ec.value()));
    return {};
}

bool delete_file(const std::filesystem::path& path) {
    // Any failure gives false, a missing file included; remove_file counts a missing file as done.
    return ::unlink(path.c_str()) == 0;
}

lib::Status remove_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));
    return {};
}

namespace {

// Empties and removes the folder `name` inside `parent`, never following a link.
int remove_tree_at(int parent, const char* name) {
    // O_NOFOLLOW makes this open fail when `name` is a link, so a link put in a folder's place is
    // never descended.
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        int err = errno;
        ::close(fd);
        return err;
    }
    int err = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..")
            continue;
        // unlinkat without AT_REMOVEDIR removes files and links alike, links to folders included;
        // on a real folder it fails, with EISDIR on Linux and EPERM where POSIX allows, which
        // leads into the recursion.
        if (::unlinkat(fd, e->d_name, 0) == 0)
            continue;
        if (errno == EISDIR || errno == EPERM) { // a folder, not a link to one
            // Only the first error is kept, and the other entries are still removed.
            if (int e2 = remove_tree_at(fd, e->d_name); e2 != 0 && err == 0)
                err = e2;
        } else if (errno != ENOENT && err == 0) {
            err = errno;
        }
    }
    ::closedir(dir);
    // A subfolder that could not be emptied makes this fail too, but err already holds the first
    // error.
    if (::unlinkat(parent, name, AT_REMOVEDIR) != 0 && err == 0)
        err = errno;
    return err;
}

} // namespace

lib::Status write_new_file(const std::filesystem::path& path, std::string_view bytes,
                           unsigned mode) {
    // Removing first means a link at the path is dropped rather than written through; O_EXCL with
    // O_NOFOLLOW then refuses anything created there in between.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return lib::error(lib::os_error_text(errno));
    // A failed write leaves the file in place with whatever part was written.
    lib::Status status = detail::write_all(fd, bytes);
    ::close(fd);
    return status;
}

void remove_leftovers(const std::filesystem::path& path) {
    // A bare file name has an empty parent path, which opendir cannot take, so the current folder
    // stands in.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string base = path.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (!name.starts_with(base))
            continue;
        std::string_view rest = name.substr(base.size());
        // Only a put-back link is made under a ".nuevo-" name.
        const bool links_too = rest.starts_with(".nuevo-");
        if (links_too)
            rest.remove_prefix(7);
        else if (rest.starts_with(".tmp-"))
            rest.remove_prefix(5);
        else
            continue;
        // An accepted name is base, then ".tmp-" or ".nuevo-", then 1 to 9 digits;
        // "conf.nuevo-4821" gives pid 4821, and nine digits always fit in a long.
        if (rest.empty() || rest.size() > 9 ||
            rest.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest)));
        // A process of that number that is alive, whoever's, may still be writing it.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        // A ".tmp-" entry is removed only as a regular file, a ".nuevo-" one also as a link, and a
        // folder never.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && links_too)))
            (void)::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

lib::Status replace_file(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    remove_leftovers(path);
    std::filesystem::path temporary = path;
    // "/a/conf" in process 4821 gets "/a/conf.nuevo-4821"; remove_leftovers passes it over while
    // this process lives.
    temporary += ".nuevo-" + std::to_string(::getpid());
    // A file without a name gets one only once it is whole, so that a run that dies on the way
    // leaves nothing behind; where the file system cannot, a named one stands in.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        (void)::unlink(temporary.c_str());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd < 0)
        return lib::error(lib::os_error_text(errno));
    lib::Status status = detail::write_all(fd, bytes);
    if (status && ::fsync(fd) != 0)
        status = lib::error(lib::os_error_text(errno));
    if (status && unnamed) {
        (void)::unlink(temporary.c_str());
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW gives the unnamed file the temporary
        // name.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
            status = lib::error(lib::os_error_text(errno));
    }
    // A failed close is reported only when nothing failed before it.
    if (::close(fd) != 0 && status)
        status = lib::error(lib::os_error_text(errno));
    // The rename replaces the path in one step, so readers see either the old bytes or the new
    // ones.
    if (status && ::rename(temporary.c_str(), path.c_str()) != 0)
        status = lib::error(lib::os_error_text(errno));
    // On any failure the temporary is removed and the path keeps its old contents.
    if (!status) {
        (void)::unlink(temporary.c_str());
        return status;
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

lib::Result<std::filesystem::path> linked_file(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    struct stat st {};
    // Links are followed one by one, with a relative target taken against the link's folder;
    // "/a/b" linking to "../c" gives "/a/../c", left unnormalised. The loop stops at the first
    // path that is not a link or does not exist, so a dangling link gives its missing target.
    for (int hops = 0; ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hops) {
        // After 40 links it reports ELOOP, as the system does for a loop.
        if (hops == 40)
            return lib::error(lib::os_error_text(ELOOP));
        std::error_code ec;
        std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec)
            return lib::error(lib::os_error_text(ec.value()));
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

lib::Status replace_linked_file(const std::filesystem::path& path, std::string_view bytes,
                                unsigned mode) {
    auto target = linked_file(path);
    if (!target)
        return target.error();
    struct stat st {};
    // The permission bits of an existing regular target win over `mode`, so a replacement keeps
    // them; a new target gets `mode`.
    if (::lstat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    return replace_file(*target, bytes, mode);
}

lib::Status remove_tree(const std::filesystem::path& folder) {
    // A link in the folder's place is removed like any other entry.
    if (::unlink(folder.c_str()) == 0 || errno == ENOENT)
        return {};
    int err = remove_tree_at(AT_FDCWD, folder.c_str());
    // A tree that has gone meanwhile counts as removed.
    if (err != 0 && err != ENOENT)
        return lib::error(lib::os_error_text(err));
    return {};
}

bool remove_empty_folder(const std::filesystem::path& folder) {
    // This only succeeds for an empty folder.
    return ::rmdir(folder.c_str()) == 0;
}

} // namespace platform
