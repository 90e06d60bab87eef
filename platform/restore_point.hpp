#pragma once
// What some of the user's records held at one moment, kept so that changes made to them since
// can be taken back exactly: a record that was missing goes again, with the folders made for it;
// one that was there gets back what it held, a link as a link. The facilities that keep records
// (settings, URL schemes) say what of theirs a restore point keeps.

#include <filesystem>
#include <memory>

#include "lib/result.hpp"

namespace platform {

class RestorePoint {
public:
    RestorePoint(); // keeps nothing
    RestorePoint(RestorePoint&&) noexcept;
    RestorePoint& operator=(RestorePoint&&) noexcept;
    ~RestorePoint();

    // Adds what `later` keeps, but for a record kept here already: the state before the first
    // change is the one put back.
    void add(RestorePoint later);

    // Puts every record back as it was kept, the last kept first; a record as it was is left
    // alone. What was missing is taken away first, then what changed is written back (taking away
    // frees the room that writing back may need). Every record is tried; the error names each one
    // that could not be put back, with why.
    lib::Status restore() const;

    // The system's own form of what is kept, for the platform's code.
    struct Kept;
    explicit RestorePoint(std::unique_ptr<Kept> kept);

private:
    std::unique_ptr<Kept> kept_;
};

// The file at `path` as a record, as replace_file changes it: a link there is kept as a link.
// The error is the system's text (an entry there that is neither a file nor a link is refused).
lib::Result<RestorePoint> save_file(const std::filesystem::path& path);

// The same for a record changed with replace_linked_file: the file that a link at `path` leads
// to is the one kept.
lib::Result<RestorePoint> save_linked_file(const std::filesystem::path& path);

} // namespace platform
