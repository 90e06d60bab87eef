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

// This user's private folder inside the temporary-files folder, shared by the programs of this
// product.
lib::Result<std::filesystem::path> private_temp_folder();

// A new folder with a fresh name starting with `prefix` inside `parent` (a private folder), that
// only this user may enter.
lib::Result<std::filesystem::path> fresh_folder_in(const std::filesystem::path& parent,
                                                   std::string_view prefix);

} // namespace platform
