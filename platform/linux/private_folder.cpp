#include "platform/private_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/env.hpp"

namespace platform {

namespace fs = std::filesystem;

lib::Result<fs::path> private_folder_in(const fs::path& shared, std::string_view name) {
    // The user id in the name keeps users apart where the folder is shared by all of them.
    fs::path folder = shared / (std::string(name) + "-" + std::to_string(::geteuid()));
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

lib::Result<fs::path> private_temp_folder() {
    return private_folder_in(temp_dir(), "corvanil");
}

lib::Result<fs::path> fresh_folder_in(const fs::path& parent, std::string_view prefix) {
    std::string name = (parent / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp tries fresh names until one is free, and makes the folder 0700.
    if (::mkdtemp(name.data()) == nullptr)
        return lib::error(lib::os_error_text(errno));
    return fs::path(name);
}

} // namespace platform
