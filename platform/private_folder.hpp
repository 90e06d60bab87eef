#pragma once
// Folders of this user alone inside folders that other users share (the temporary-files folder):
// what a program writes there and then runs or trusts cannot be replaced, linked or read by
// anyone else.

#include <filesystem>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// The folder `name` of this user inside `shared`, made when missing so that only this user can
// enter it. Refused when what stands there is a link, not a folder, or another user's. The error
// is the system's text, e.g. "Permission denied (os error 13)".
lib::Result<std::filesystem::path> private_folder_in(const std::filesystem::path& shared,
                                                     std::string_view name);

// As private_folder_in; but where another user has taken that name in `shared` first (a folder,
// a link, any other file), which this user can neither use nor remove, the folder of that name
// in a place where nobody else can make names: the runtime folder (XDG_RUNTIME_DIR), else the
// cache folder (XDG_CACHE_HOME, else ~/.cache). Every process of this user finds the same one.
lib::Result<std::filesystem::path> private_folder_for(const std::filesystem::path& shared,
                                                      std::string_view name);

// This user's private folder for the temporary files of this product's programs: in the
// temporary-files folder (private_folder_for).
lib::Result<std::filesystem::path> private_temp_folder();

// A new folder with a fresh name starting with `prefix` inside `parent` (a private folder), that
// only this user may enter.
lib::Result<std::filesystem::path> fresh_folder_in(const std::filesystem::path& parent,
                                                   std::string_view prefix);

} // namespace platform
