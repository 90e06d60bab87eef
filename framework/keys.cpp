/*
 * Maps a key press to a shortcut action and steps the page's zoom factor. key_action tries the
 * browser keys first and the zoom keys only when nothing matched and the window allows zooming.
 * While a notice is shown, only the reload and history actions get through. zoom_after moves one
 * rung along a fixed ladder of factors.
 */
#include "framework/keys.hpp"

#include <array>

namespace tela {

namespace {

// Each flag demands an exact modifier set. Ctrl+R gives Reload, Ctrl+Shift+R gives
// ReloadBypassingCache, and Ctrl+Alt+R gives None.
KeyAction browser_key(const KeyPress& p) {
    const bool plain = !p.ctrl && !p.shift && !p.alt;
    const bool ctrl = p.ctrl && !p.shift && !p.alt;
    const bool ctrl_shift = p.ctrl && p.shift && !p.alt;
    const bool alt = p.alt && !p.ctrl && !p.shift;
    switch (p.key) {
    case Key::F5:
        return plain ? KeyAction::Reload : ctrl ? KeyAction::ReloadBypassingCache : KeyAction::None;
    case Key::R:
        return ctrl         ? KeyAction::Reload
               : ctrl_shift ? KeyAction::ReloadBypassingCache
                            : KeyAction::None;
    case Key::P:
        return ctrl ? KeyAction::Print : KeyAction::None;
    case Key::Left:
        return alt ? KeyAction::Back : KeyAction::None;
    case Key::Right:
        return alt ? KeyAction::Forward : KeyAction::None;
    default:
        return KeyAction::None;
    }
}

// Shift is left out: on many keyboards it is what gives the plus sign.
KeyAction zoom_key(const KeyPress& p) {
    // Ctrl is required and Alt rules a key out, while Shift may be held.
    if (!p.ctrl || p.alt)
        return KeyAction::None;
    switch (p.key) {
    case Key::Plus:
        return KeyAction::ZoomIn;
    case Key::Minus:
        return KeyAction::ZoomOut;
    case Key::Zero:
        return KeyAction::ZoomReset;
    default:
        return KeyAction::None;
    }
}

// The ladder must stay in ascending order, because zoom_after searches it from each end.
constexpr std::array<double, 13> zoom_steps = {0.3,  0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                               1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

} // namespace

KeyAction key_action(const KeyPress& press, const KeySettings& settings, bool notice_shown) {
    // Super, Meta and Hyper rule out every shortcut, even with the other modifiers right.
    if (!settings.accelerator_keys || press.other_modifier)
        return KeyAction::None;
    KeyAction action = browser_key(press);
    if (action == KeyAction::None && settings.zoom_keys)
        action = zoom_key(press);
    if (notice_shown && action != KeyAction::Reload && action != KeyAction::ReloadBypassingCache &&
        action != KeyAction::Back && action != KeyAction::Forward)
        return KeyAction::None;
    return action;
}

// Zoom 1.0 with ZoomIn gives the first step above 1.001, which is 1.1. Zoom 1.05 with ZoomOut
// gives 1.0. At 3.0, ZoomIn stays at 3.0, the top of the ladder.
double zoom_after(double zoom, KeyAction action) {
    // Steps are compared with some slack: a factor set elsewhere need not be one of them.
    constexpr double slack = 0.001;
    switch (action) {
    case KeyAction::ZoomIn:
        for (double step : zoom_steps)
            if (step > zoom + slack)
                return step;
        return zoom_steps.back();
    case KeyAction::ZoomOut:
        for (auto it = zoom_steps.rbegin(); it != zoom_steps.rend(); ++it)
            if (*it < zoom - slack)
                return *it;
        return zoom_steps.front();
    case KeyAction::ZoomReset:
        return 1.0;
    default:
        return zoom;
    }
}

} // namespace tela
