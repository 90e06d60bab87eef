/*
 * Picks the shared name or the fallback from what stands at each, preferring an existing fallback
 * so every process of the user agrees.
 */
#include "platform/private_folder_choice.hpp"

namespace platform {

PrivateFolderChoice choose_private_folder(const PrivateFolderFindings& found) {
    if (found.fallback == Standing::own)
        return PrivateFolderChoice::fallback;
    if (found.shared != Standing::other)
        return PrivateFolderChoice::shared;
    if (found.fallback == Standing::missing)
        return PrivateFolderChoice::fallback;
    return PrivateFolderChoice::none;
}

} // namespace platform
