#include "platform/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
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
        if (end >= n)
            (void)::ftruncate(fd, end - n);
    }
    ::close(fd);
    return n == static_cast<ssize_t>(bytes.size());
}

bool write_empty(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool create_folders(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return !ec;
}

bool delete_file(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0;
}

lib::Status write_new_file(const std::filesystem::path& path, std::string_view bytes,
                           unsigned mode) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return lib::error(lib::os_error_text(errno));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return lib::error(lib::os_error_text(errno));
    lib::Status status;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            status = lib::error(lib::os_error_text(errno));
            break;
        }
        if (n == 0) {
            status = lib::error("failed to write whole buffer");
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return status;
}

} // namespace platform
