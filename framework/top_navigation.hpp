#pragma once
// Who may send a window's page elsewhere. As browsers have it, a frame of another origin than the
// page's may navigate the page only while the user acts in that frame; the page itself, frames of
// its origin, the user and the window may always. When the engine asks whether a navigation may
// start it names neither the frame that asked for it nor the frame it is for, so the window
// judges a load of its page when the response comes, by what the request says of its asker and
// by what the user or the window asked for before.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tela {

// The response to a load of a window's page (its top frame), as its request has it.
struct PageResponse {
    std::string_view page;       // the URL of the page the window shows; empty while none
    std::string_view url;        // where the load ended, after any redirects
    std::string_view referrer;   // the request's Referer: the URL or origin of the asking
                                 // document, which the asker may hide but not change; empty: none
    std::string_view fetch_site; // the request's Sec-Fetch-Site, from the engine: how the asker's
                                 // origin stands to `url` ("none": the user or the window)
    bool asked_outside_page = false; // the user or the window asked for `url` (OutsideAsks)
};

// True when the response may replace the page. A load whose asker hid itself is let through only
// when the engine vouches that the asker is of the page's origin.
bool may_replace_page(const PageResponse& response);

// The URLs asked for lately by the user (a click or a key press, in the page or in a frame) or by
// the window itself (its page, a try again, a reload, the history), which no frame can ask for in
// their name: until a load of the page takes one, or another page is shown. The oldest go first
// past a few.
class OutsideAsks {
public:
    void add(std::string_view url);
    bool take(std::string_view url); // true once for each add of the same URL
    void clear() { urls_.clear(); }

    static constexpr std::size_t kept = 16;

private:
    std::deque<std::string> urls_;
};

} // namespace tela
