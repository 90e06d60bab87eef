#pragma once
// Which folder the processes of a user take for their private files: this user's name in the
// shared folder, or the same name in a place of the user's own where nobody else can make names.
// A rule over what was found at the two places, so that every process of the user takes the same
// folder, whatever other users do and undo meanwhile.

#include <optional>

namespace platform {

// What stands at one of the two places.
enum class Standing {
    missing, // nothing: it can be made
    own,     // a folder of this user's own
    other,   // anything else: another user's folder, a link, a file, a FIFO
};

struct PrivateFolderFindings {
    Standing shared;
    // None: the user has no place of their own that nobody else can change, so none to fall
    // back to.
    std::optional<Standing> fallback;
};

enum class PrivateFolderChoice { shared, fallback, none };

// The fallback once it stands: a process that had to fall back has made it, and every later one
// keeps to it, also after the shared name has come free. Otherwise the shared name while no one
// else holds it, else the fallback where it can be made; none when neither can be had.
PrivateFolderChoice choose_private_folder(const PrivateFolderFindings& found);

} // namespace platform
