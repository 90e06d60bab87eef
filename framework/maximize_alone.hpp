#pragma once
// A window that opens maximized where nothing will maximize it (an X session without a window
// manager, as on a till that runs only the shell) fills its monitor's work area itself.

#include <optional>

namespace tela {

// A rectangle of the screen, logical pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

struct MaximizedAlone {
    Area area;                         // the window's place and size
    int min_width = 0, min_height = 0; // its minimum inner size there; 0: none
    bool operator==(const MaximizedAlone&) const = default;
};

// None when the window is left as it is: it does not open maximized, a window manager maximizes
// it, or the monitor has no work area to tell. A minimum beyond the work area is brought down to
// it: with nobody to move the window, what lay past the screen's edge could never be reached,
// while a page narrower than it wants still scrolls.
std::optional<MaximizedAlone> maximize_alone(bool maximized, bool window_manager, Area work_area,
                                             int min_width, int min_height);

} // namespace tela
