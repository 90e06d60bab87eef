#pragma once
// File operations that each open, act and close within one call.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// The whole file; none when it cannot be opened or read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// The whole of a regular file of at most `max_size` bytes; none for anything else (a FIFO or a
// device is neither read nor waited on), or when it cannot be read to its end.
std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::size_t max_size);

// True when the metadata of the path can be read, links followed (a folder counts).
bool path_exists(const std::filesystem::path& path);

// Appends the bytes with a single write to a file opened for appending, creating the file but
// never its folder. False on any failure; a write that got only part of the bytes in is cut off
// again, so the file ends where it did.
bool append_once(const std::filesystem::path& path, std::string_view bytes);

// Creates the file when missing and truncates it to length zero when present.
bool write_empty(const std::filesystem::path& path);

// Creates the folder with every missing ancestor. The error is the system's text.
lib::Status create_folders(const std::filesystem::path& path);

// Deletes the file at the path; a folder is left alone. False on any failure, "not found" too.
bool delete_file(const std::filesystem::path& path);

// The same for a file that must go: nothing at the path is no error, anything left there is. The
// error is the system's text.
lib::Status remove_file(const std::filesystem::path& path);

// Writes `bytes` as a new file: an entry of that name is removed first without following it,
// then the file is created exclusively (never through a link, never into a FIFO) with `mode`.
// On failure the error is the system's text, or "failed to write whole buffer" for a write that
// wrote nothing; what was written stays.
lib::Status write_new_file(const std::filesystem::path& path, std::string_view bytes,
                           unsigned mode);

// Replaces the file at `path` with `bytes` all at once: they are written to a new file beside it,
// flushed to disk and renamed over it, so that no failure leaves a half-written file behind. An
// entry at `path` that is a link is replaced, not followed. Errors as for `write_new_file`. What
// earlier runs that were killed left of it goes first (remove_leftovers).
lib::Status replace_file(const std::filesystem::path& path, std::string_view bytes, unsigned mode);

// The path that `path` leads to through links, followed as the system follows them (a limited
// number, each relative to its own folder); `path` itself when it is no link. The end need not
// exist. The error is the system's text.
lib::Result<std::filesystem::path> linked_file(const std::filesystem::path& path);

// As replace_file, but where `path` is a link (a file kept elsewhere, e.g. in a folder of the
// user's dotfiles), the file it leads to is replaced there, with the mode it has, and the link
// stays; a file missing at its end is made with `mode`.
lib::Status replace_linked_file(const std::filesystem::path& path, std::string_view bytes,
                                unsigned mode);

// Removes the copies that writes of `path` by processes no longer alive left beside it, when
// they were killed before renaming them: regular files "<path>.nuevo-<pid>" and
// "<path>.tmp-<pid>", and links "<path>.nuevo-<pid>" (a link put back in place is made there).
void remove_leftovers(const std::filesystem::path& path);

// Removes the folder with everything in it. Links are removed, never followed, the folder itself
// included. A folder that does not exist is no error.
lib::Status remove_tree(const std::filesystem::path& folder);

// Removes the folder if it is empty. False otherwise.
bool remove_empty_folder(const std::filesystem::path& folder);

} // namespace platform
