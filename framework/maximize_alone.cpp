/*
 * Decides where a maximized window places itself when no window manager does it: the whole work
 * area, with its minimum size capped to fit.
 */
#include "framework/maximize_alone.hpp"

#include <algorithm>

namespace tela {

std::optional<MaximizedAlone> maximize_alone(bool maximized, bool window_manager, Area work_area,
                                             int min_width, int min_height) {
    if (!maximized || window_manager || work_area.width <= 0 || work_area.height <= 0)
        return std::nullopt;
    // A minimum of 2000 by 600 in a 1920 by 1080 area becomes 1920 by 600.
    return MaximizedAlone{work_area, std::min(min_width, work_area.width),
                          std::min(min_height, work_area.height)};
}

} // namespace tela
