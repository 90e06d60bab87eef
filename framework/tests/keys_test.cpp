/*
 * Tests key_action and zoom_after. key_action maps a key press to a browser-style action, given a
 * window's key settings and whether a failure notice is showing. zoom_after moves a zoom factor
 * one step along a fixed ladder.
 */
#include "framework/keys.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(KeyAction, TheBrowsersKeysAndZoomOnlyWhereAllowed) {
    using K = Key;
    using A = KeyAction;
    // KeySettings holds accelerator_keys, then zoom_keys. A KeyPress holds the key, then ctrl,
    // shift, alt and any other modifier, each false unless given.
    const KeySettings browser{true, false}, zooming{true, true}, bare{false, true};
    struct Case {
        KeyPress press;
        KeySettings settings;
        bool notice;
        KeyAction action;
    } cases[] = {
        {{K::F5}, browser, false, A::Reload},
        {{K::R, true}, browser, false, A::Reload},
        {{K::R, true, true}, browser, false, A::ReloadBypassingCache},
        {{K::F5, true}, browser, false, A::ReloadBypassingCache},
        {{K::Left, false, false, true}, browser, false, A::Back},
        {{K::Right, false, false, true}, browser, false, A::Forward},
        {{K::P, true}, browser, false, A::Print},
        // Other modifiers, or none where one is needed: not the browser's.
        {{K::R}, browser, false, A::None},
        {{K::F5, false, true}, browser, false, A::None},
        {{K::R, true, false, true}, browser, false, A::None},
        {{K::Left}, browser, false, A::None},
        {{K::Left, true, false, true}, browser, false, A::None},
        {{K::P, true, true}, browser, false, A::None},
        {{K::F5, false, false, false, true}, browser, false, A::None},
        {{K::Other, true}, browser, false, A::None},
        // Zoom, Shift or not, only where the window allows it.
        {{K::Plus, true}, browser, false, A::None},
        {{K::Plus, true}, zooming, false, A::ZoomIn},
        {{K::Plus, true, true}, zooming, false, A::ZoomIn},
        {{K::Minus, true}, zooming, false, A::ZoomOut},
        {{K::Zero, true}, zooming, false, A::ZoomReset},
        {{K::Plus}, zooming, false, A::None},
        {{K::Plus, true, false, true}, zooming, false, A::None},
        // Without the accelerator keys, none at all.
        {{K::F5}, bare, false, A::None},
        {{K::R, true}, bare, false, A::None},
        {{K::Plus, true}, bare, false, A::None},
        // While a notice stands: reloading and the history only.
        {{K::F5}, zooming, true, A::Reload},
        {{K::F5, true}, zooming, true, A::ReloadBypassingCache},
        {{K::Left, false, false, true}, zooming, true, A::Back},
        {{K::P, true}, zooming, true, A::None},
        {{K::Plus, true}, zooming, true, A::None},
    };
    // Every field is printed so that a failing row can be told apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(key_action(c.press, c.settings, c.notice), c.action)
            << static_cast<int>(c.press.key) << c.press.ctrl << c.press.shift << c.press.alt
            << c.press.other_modifier << c.settings.accelerator_keys << c.settings.zoom_keys
            << c.notice;
}

TEST(ZoomAfter, OneStepOfTheLadderAndBack) {
    using A = KeyAction;
    struct Case {
        double zoom;
        KeyAction action;
        double after;
    } cases[] = {
        {1.0, A::ZoomIn, 1.1},   {1.1, A::ZoomIn, 1.25},  {1.0, A::ZoomOut, 0.9},
        {0.9, A::ZoomOut, 0.8},  {3.0, A::ZoomIn, 3.0},   {0.3, A::ZoomOut, 0.3},
        {1.05, A::ZoomIn, 1.1},  {1.05, A::ZoomOut, 1.0}, {1.0999, A::ZoomIn, 1.25},
        {7.0, A::ZoomOut, 3.0},  {0.1, A::ZoomIn, 0.3},   {2.2, A::ZoomReset, 1.0},
        {1.25, A::Reload, 1.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(zoom_after(c.zoom, c.action), c.after)
            << c.zoom << " " << static_cast<int>(c.action);
}

} // namespace
} // namespace tela
