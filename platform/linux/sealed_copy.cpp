/*
 * Copies a regular file into an in-memory file, seals it and maps its bytes read-only, so the
 * bytes can be read through bytes() or handed to a detached program as its standard input. of_file
 * opens the source without following a link, checks its type and size, sizes the memory file,
 * fills it with sendfile, seals it and only then maps it. Sealed owns both the descriptor and the
 * mapping and unmaps on destruction. start_detached hands the sealed file's descriptor on as
 * standard input of a new session, and stdin_program gives the /dev/stdin path.
 */
#include "platform/sealed_copy.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/linux/fd.hpp"
#include "platform/linux/memory_file.hpp"
#include "platform/linux/spawn.hpp"

namespace platform {

using detail::Fd;

// An in-memory file, sealed, and its bytes mapped read-only.
struct SealedCopy::Sealed {
    // Kept open for the copy's whole life, so that start_detached can hand it on as standard
    // input.
    Fd file;
    const void* data = nullptr;
    std::size_t size = 0;
    ~Sealed() {
        // data stays null for an empty file, which is never mapped, so only a real mapping is
        // unmapped.
        if (data)
            ::munmap(const_cast<void*>(data), size);
    }
};

namespace {

// Reads errno when called, so it must come right after the failing call, before anything else can
// change errno.
lib::Error os_error(const std::string& what) {
    return lib::error(what + ": " + lib::os_error_text(errno));
}

} // namespace

lib::Result<SealedCopy> SealedCopy::of_file(const std::filesystem::path& path,
                                            std::uint64_t max_size, std::string_view name) {
    // Non-blocking, so that a FIFO planted there cannot hold the open; it is refused below.
    Fd source(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // O_NOFOLLOW makes a symbolic link at the path fail the open rather than be followed.
    if (source.get() < 0)
        return os_error("cannot open " + path.string());
    struct stat st {};
    if (::fstat(source.get(), &st) != 0)
        return os_error("cannot read " + path.string());
    // Checked on the opened descriptor, so the type checked is that of the file actually read.
    if (!S_ISREG(st.st_mode))
        return lib::error(path.string() + " is not a regular file");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > max_size)
        return lib::error(path.string() + " is larger than " + std::to_string(max_size) + " bytes");

    auto made = detail::make_memory_file(std::string(name), true);
    if (!made)
        return made.error();
    Fd copy = std::move(*made);
    // Sizing first gives the copy its full length; sendfile then fills it.
    if (::ftruncate(copy.get(), static_cast<off_t>(size)) != 0)
        return os_error("cannot make a sealed copy");
    off_t offset = 0; // the copy's own position moves with it
    // Each sendfile may copy fewer bytes than asked and advances offset by what it copied: if one
    // call copies 8192 of 10000 bytes, the next asks for 1808.
    while (static_cast<std::uint64_t>(offset) < size) {
        ssize_t n = ::sendfile(copy.get(), source.get(), &offset,
                               static_cast<std::size_t>(size - static_cast<std::uint64_t>(offset)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return os_error("cannot copy " + path.string());
        // A zero return before size bytes means the source was shortened after fstat; the copy is
        // refused rather than left with a zero tail.
        if (n == 0)
            return lib::error(path.string() + " became shorter while it was copied");
    }
    // Sealed only once the whole copy is written.
    if (auto sealed = detail::seal_memory_file(copy.get()); !sealed)
        return sealed.error();
    const void* data = nullptr;
    // An empty file is not mapped, so data stays null and bytes() gives an empty view.
    if (size > 0) {
        void* mapped =
            ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, copy.get(), 0);
        if (mapped == MAP_FAILED)
            return os_error("cannot read the sealed copy");
        data = mapped;
    }
    auto sealed = std::make_unique<Sealed>();
    sealed->file = std::move(copy);
    sealed->data = data;
    sealed->size = static_cast<std::size_t>(size);
    return SealedCopy(std::move(sealed));
}

SealedCopy::SealedCopy(std::unique_ptr<Sealed> sealed) : sealed_(std::move(sealed)) {}
SealedCopy::SealedCopy(SealedCopy&& other) noexcept = default;
SealedCopy& SealedCopy::operator=(SealedCopy&& other) noexcept = default;
SealedCopy::~SealedCopy() = default;

std::string_view SealedCopy::bytes() const {
    return {static_cast<const char*>(sealed_->data), sealed_->size};
}

std::string_view SealedCopy::stdin_program() {
    return "/dev/stdin";
}

lib::Status SealedCopy::start_detached(const std::string& program,
                                       const std::vector<std::string>& args) const {
    // The sealed file's descriptor becomes the child's standard input.
    return detail::start_in_new_session(program, args,
                                        detail::HandedOn{sealed_->file.get(), STDIN_FILENO});
}

} // namespace platform
