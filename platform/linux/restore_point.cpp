#include "platform/restore_point.hpp"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Records are small; one larger than this is not a record of ours.
constexpr std::size_t largest_record = 64u << 20;

struct File {
    fs::path path;
    enum class Kind { missing, regular, link } kind = Kind::missing;
    std::string bytes; // a file's bytes, a link's target
    mode_t mode = 0;
    // Missing: the folders that were missing too, deepest first.
    std::vector<fs::path> missing_folders;
};

std::string failure(const fs::path& path, int err) {
    return path.string() + ": " + lib::os_error_text(err);
}

lib::Result<File> keep(const fs::path& path) {
    File f;
    f.path = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // A file in place of a folder on the way: nothing can be made there either.
        if (errno != ENOENT && errno != ENOTDIR)
            return lib::error(failure(path, errno));
        for (fs::path p = path.parent_path();
             !p.empty() && p != p.parent_path() && ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
             p = p.parent_path())
            f.missing_folders.push_back(p);
        return f;
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        f.bytes = fs::read_symlink(path, ec).string();
        if (ec)
            return lib::error(failure(path, ec.value()));
        f.kind = File::Kind::link;
        return f;
    }
    if (!S_ISREG(st.st_mode))
        return lib::error(path.string() + ": not a regular file");
    auto bytes = read_regular_file(path, largest_record);
    if (!bytes)
        return lib::error(path.string() + ": cannot be read");
    f.kind = File::Kind::regular;
    f.bytes = std::move(*bytes);
    f.mode = st.st_mode & 07777;
    return f;
}

bool as_kept(const File& f) {
    struct stat st {};
    if (::lstat(f.path.c_str(), &st) != 0)
        return f.kind == File::Kind::missing;
    if (f.kind == File::Kind::link) {
        std::error_code ec;
        return S_ISLNK(st.st_mode) && fs::read_symlink(f.path, ec).string() == f.bytes && !ec;
    }
    if (f.kind != File::Kind::regular || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != f.mode)
        return false;
    auto bytes = read_regular_file(f.path, largest_record);
    return bytes && *bytes == f.bytes;
}

// A file that was missing goes; so do the folders made for it, while they are empty. A folder
// in its place was not made by a write of the file and stays.
lib::Status take_away(const File& f) {
    struct stat st {};
    if (::lstat(f.path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
        ::unlink(f.path.c_str()) != 0 && errno != ENOENT)
        return lib::error(failure(f.path, errno));
    for (const fs::path& folder : f.missing_folders)
        if (!remove_empty_folder(folder))
            break;
    return {};
}

// Written beside its place and renamed over it, a link too, so that the place never stands empty.
lib::Status put_back(const File& f) {
    if (f.kind == File::Kind::regular) {
        if (auto s = replace_file(f.path, f.bytes, f.mode); !s)
            return lib::error(f.path.string() + ": " + s.error().message);
        // The mode exactly, as the mask of new files may have changed it.
        if (::chmod(f.path.c_str(), f.mode) != 0)
            return lib::error(failure(f.path, errno));
        return {};
    }
    fs::path beside = f.path;
    beside += ".nuevo-" + std::to_string(::getpid());
    (void)::unlink(beside.c_str());
    if (::symlink(f.bytes.c_str(), beside.c_str()) != 0)
        return lib::error(failure(f.path, errno));
    if (::rename(beside.c_str(), f.path.c_str()) != 0) {
        const int err = errno;
        (void)::unlink(beside.c_str());
        return lib::error(failure(f.path, err));
    }
    return {};
}

} // namespace

struct RestorePoint::Kept {
    std::vector<File> files;
};

RestorePoint::RestorePoint() : kept_(std::make_unique<Kept>()) {}
RestorePoint::RestorePoint(std::unique_ptr<Kept> kept) : kept_(std::move(kept)) {}
RestorePoint::RestorePoint(RestorePoint&&) noexcept = default;
RestorePoint& RestorePoint::operator=(RestorePoint&&) noexcept = default;
RestorePoint::~RestorePoint() = default;

void RestorePoint::add(RestorePoint later) {
    for (File& f : later.kept_->files) {
        bool known = false;
        for (const File& k : kept_->files)
            known = known || k.path == f.path;
        if (!known)
            kept_->files.push_back(std::move(f));
    }
}

lib::Status RestorePoint::restore() const {
    std::string errors;
    auto note = [&](const lib::Status& s) {
        if (!s)
            errors += (errors.empty() ? "" : "; ") + s.error().message;
    };
    for (auto f = kept_->files.rbegin(); f != kept_->files.rend(); ++f)
        if (f->kind == File::Kind::missing)
            note(take_away(*f));
    for (auto f = kept_->files.rbegin(); f != kept_->files.rend(); ++f)
        if (f->kind != File::Kind::missing && !as_kept(*f))
            note(put_back(*f));
    if (!errors.empty())
        return lib::error(errors);
    return {};
}

namespace {

lib::Result<RestorePoint> saved(lib::Result<File> file) {
    if (!file)
        return file.error();
    auto kept = std::make_unique<RestorePoint::Kept>();
    kept->files.push_back(std::move(*file));
    return RestorePoint(std::move(kept));
}

} // namespace

lib::Result<RestorePoint> save_file(const fs::path& path) {
    return saved(keep(path));
}

lib::Result<RestorePoint> save_linked_file(const fs::path& path) {
    auto end = linked_file(path);
    if (!end)
        return lib::error(path.string() + ": " + end.error().message);
    return saved(keep(*end));
}

} // namespace platform
