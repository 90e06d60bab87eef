#include "platform/private_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/env.hpp"
#include "platform/files.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path folder_of_user(const fs::path& shared, std::string_view name) {
    // The user id in the name keeps users apart where the folder is shared by all of them.
    return shared / (std::string(name) + "-" + std::to_string(::geteuid()));
}

// Something stands there that is not this user's folder.
bool taken_by_another(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && !(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid());
}

std::optional<fs::path> own_root() {
    if (auto runtime = folder_env("XDG_RUNTIME_DIR"))
        return runtime;
    if (auto cache = folder_env("XDG_CACHE_HOME"))
        return cache;
    if (auto home = folder_env("HOME"))
        return *home / ".cache";
    return std::nullopt;
}

} // namespace

lib::Result<fs::path> private_folder_in(const fs::path& shared, std::string_view name) {
    fs::path folder = folder_of_user(shared, name);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return lib::error(lib::os_error_text(errno));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return lib::error(lib::os_error_text(errno)); // a link gives ELOOP
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISDIR(st.st_mode))
        err = ENOTDIR;
    else if (st.st_uid != ::geteuid())
        err = EPERM;
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        err = errno;
    ::close(fd);
    if (err != 0)
        return lib::error(lib::os_error_text(err));
    return folder;
}

lib::Result<fs::path> private_folder_for(const fs::path& shared, std::string_view name) {
    auto folder = private_folder_in(shared, name);
    if (folder || !taken_by_another(folder_of_user(shared, name)))
        return folder;
    auto root = own_root();
    if (!root || !create_folders(*root))
        return folder;
    return private_folder_in(*root, name);
}

lib::Result<fs::path> private_temp_folder() {
    return private_folder_for(temp_dir(), "corvanil");
}

lib::Result<fs::path> fresh_folder_in(const fs::path& parent, std::string_view prefix) {
    std::string name = (parent / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp tries fresh names until one is free, and makes the folder 0700.
    if (::mkdtemp(name.data()) == nullptr)
        return lib::error(lib::os_error_text(errno));
    return fs::path(name);
}

} // namespace platform
