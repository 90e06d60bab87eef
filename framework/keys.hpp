#pragma once
// The web view's own shortcut keys: what a key that the page left alone does to its window.

namespace tela {

// The keys that may act, as the keyboard gives them; Other for every other key.
enum class Key { Other, F5, R, P, Left, Right, Plus, Minus, Zero };

struct KeyPress {
    Key key = Key::Other;
    bool ctrl = false, shift = false, alt = false;
    bool other_modifier = false; // Super, Meta, Hyper
};

struct KeySettings {
    bool accelerator_keys = true; // the window's `browserAcceleratorKeys`
    bool zoom_keys = false;       // its `zoomHotkeysEnabled`
};

enum class KeyAction {
    None,
    Reload,
    ReloadBypassingCache,
    Back,
    Forward,
    Print,
    ZoomIn,
    ZoomOut,
    ZoomReset,
};

// As in a browser: F5 and Ctrl+R reload, Ctrl+Shift+R and Ctrl+F5 reload past the cache,
// Alt+Left and Alt+Right go back and forward, Ctrl+P prints; Ctrl with plus, minus or 0 zooms where
// the window allows it. A window without its accelerator keys has none of them. While a notice
// stands in place of the page, only reloading and the history act: there is nothing to print
// or zoom.
KeyAction key_action(const KeyPress& press, const KeySettings& settings, bool notice_shown);

// The page's zoom factor after a zoom action: one step of the usual ladder, 1 for a reset.
double zoom_after(double zoom, KeyAction action);

} // namespace tela
