#pragma once
// Registration of a program as the current user's handler of a URL scheme: the desktop then
// starts it with every URL of that scheme. Registering again replaces what an earlier
// registration wrote.

#include <filesystem>
#include <string_view>

#include "lib/result.hpp"
#include "platform/restore_point.hpp"

namespace platform {

// `app_id` names the registration and `app_name` is shown to the user.
lib::Status register_url_scheme(std::string_view app_id, std::string_view app_name,
                                std::string_view scheme, const std::filesystem::path& program);

// The scheme's registration as it stands, kept to be put back: whatever registering or
// unregistering it changes.
lib::Result<RestorePoint> save_url_scheme(std::string_view app_id, std::string_view scheme);

// Undoes the registration, but only while the handler still starts `program`, as the
// registration of another program is not ours to remove. Nothing registered is no error.
lib::Status unregister_url_scheme(std::string_view app_id, std::string_view scheme,
                                  const std::filesystem::path& program);

} // namespace platform
