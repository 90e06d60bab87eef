#pragma once
// Folders of this user alone inside folders that other users share (the temporary-files folder):
// what a program writes there and then runs or trusts cannot be replaced, linked or read by
// anyone else, also when the folder's path is renamed or replaced after it was checked.

#include <filesystem>
#include <memory>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// A folder that only this user can change, held from the moment it was checked.
class PrivateFolder {
public:
    PrivateFolder(PrivateFolder&&) noexcept;
    PrivateFolder& operator=(PrivateFolder&&) noexcept;
    ~PrivateFolder();

    // Where it was found: for messages and people, never to reach it by.
    const std::filesystem::path& path() const;

    // A path to `name` in this very folder: it leads there whatever anyone renames or puts in the
    // folder's place afterwards, for this process and for the programs it starts, while this
    // object lives.
    std::filesystem::path entry(std::string_view name) const;

    struct Held;
    explicit PrivateFolder(std::unique_ptr<Held> held);

private:
    std::unique_ptr<Held> held_;
};

// The folder "<name>-<user id>" of this user inside `shared`, made when missing so that only this
// user can enter it. Refused when what stands there is a link, not a folder, or another user's.
// The error is the system's text, e.g. "Permission denied (os error 13)".
lib::Result<PrivateFolder> private_folder_in(const std::filesystem::path& shared,
                                             std::string_view name);

// As private_folder_in; but where another user has taken that name in `shared` (a folder, a
// link, any other file), which this user can neither use nor remove, the folder of that name in a
// place of the user's own where nobody else can make names: the runtime folder
// (XDG_RUNTIME_DIR), else the cache folder (XDG_CACHE_HOME, else ~/.cache), the first that only
// this user can change. Once that folder stands, every process of the user takes it, also after
// the name in `shared` has come free (choose_private_folder). Nothing is made in that place unless
// a process falls back to it. When neither can be had, or another process of the user holds the
// choice for more than a few seconds, a Spanish message that says so.
lib::Result<PrivateFolder> private_folder_for(const std::filesystem::path& shared,
                                              std::string_view name);

// This user's private folder for the temporary files of this product's programs: in the
// temporary-files folder (private_folder_for).
lib::Result<PrivateFolder> private_temp_folder();

// This user's folder for what lives only while the programs of `name` run (an instance's lock and
// socket): the runtime folder itself when only this user can change it, else the folder of `name`
// in /tmp (private_folder_for).
lib::Result<PrivateFolder> private_runtime_folder(std::string_view name);

} // namespace platform
