#pragma once
// Who gets what is dragged onto a window.

namespace tela {

enum class DropTaker { Page, Framework };

// With the window's `dragDropEnabled`, the framework takes what comes from outside the page (a
// file, a link, a text), so that nothing dropped replaces the page; the page's own drags stay
// the page's. Without it, the web view handles every drop as a browser does.
constexpr DropTaker drop_taker(bool drag_drop_enabled, bool from_the_page) {
    return drag_drop_enabled && !from_the_page ? DropTaker::Framework : DropTaker::Page;
}

} // namespace tela
