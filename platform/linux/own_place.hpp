#pragma once
// The user's own places: folders that only this user (and root) can change, where a private
// folder stands when this user's name in a shared folder is taken.

#include <filesystem>
#include <optional>

#include "platform/linux/fd.hpp"

namespace platform::detail {

// Only this user (and root) can make, rename or remove names in the open folder: it is this
// user's and nobody else may write in it (the user's private group may), and each folder above it
// is this user's or root's and keeps what it holds from others (only_user_can_change).
bool only_this_user_can_change(int folder);

// The folder at `path`, open, when only this user can change it (links followed: what counts is
// the folder reached); else none.
Fd open_own_folder(const std::filesystem::path& path);

// The first of the runtime folder (XDG_RUNTIME_DIR) and the cache folder (XDG_CACHE_HOME, else
// ~/.cache) that only this user can change, open. With `make`, a missing cache folder is made
// where its parent is such a folder; without, it is named `missing` (nothing stands in it yet).
// None when there is no such place.
struct OwnPlace {
    Fd fd; // open, unless missing
    std::filesystem::path path;
    bool missing = false;
};
std::optional<OwnPlace> own_place(bool make);

} // namespace platform::detail
