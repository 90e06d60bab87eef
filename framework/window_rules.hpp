#pragma once
// Rules of the window commands that the page's drag regions send.

namespace tela {

enum class ToggleMaximize { Nothing, Maximize, Restore };

// A double press on a drag region: only a resizable window changes; a maximised one is restored,
// another one is maximised when it may be.
constexpr ToggleMaximize toggle_maximize(bool resizable, bool maximizable, bool maximized) {
    if (!resizable)
        return ToggleMaximize::Nothing;
    if (maximized)
        return ToggleMaximize::Restore;
    return maximizable ? ToggleMaximize::Maximize : ToggleMaximize::Nothing;
}

} // namespace tela
