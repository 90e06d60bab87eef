#pragma once
// A load of a window's main frame that ended without a page: which failures the window shows in
// place of the page, what it says, and when it tries again by itself.

#include <chrono>
#include <string>
#include <string_view>

namespace tela {

// What the engine reports of such a load, by kind.
enum class LoadError {
    ConnectionRefused,
    ConnectionLost,     // reset or closed by the other end
    HostNotFound,       // the name did not resolve
    NetworkUnreachable, // no route to the network or to the host
    TimedOut,
    OtherNetwork, // any other failure of the connection (a proxy, say)
    TlsRefused,   // the server's certificate was not accepted
    Cancelled,    // stopped, or replaced by another load
    Abandoned,    // given up by the engine's network layer, with no load in its place
    Refused,      // the navigation handler or the engine's policy stopped it
    CannotShow,   // a scheme, a port or a kind of content the web view does not show
    Other,
};

enum class FailureNotice { None, Unreachable, Unsafe };

FailureNotice failure_notice(LoadError error);

// Whether a failed load is started once more at once, before anything is shown: the engine at
// times gives a load up where it should say why (a server's certificate it refused, say), and
// the next try tells. `again` says the load was such a try already.
bool try_again_at_once(LoadError error, bool again);

// The notice's message; empty for None.
std::string_view failure_text(FailureNotice notice);
inline constexpr std::string_view retry_button = "Reintentar";

// While the page stays unreachable, the window tries again this long after each failure.
inline constexpr std::chrono::seconds retry_interval{30};

enum class RetryReason { ByHand, NetworkBack, Timer };

// Whether a window that shows the notice loads the failed page again now: never while a try is
// still loading; at once when the user asks (the notice's button, F5) or the system says the
// network is back; otherwise once `retry_interval` has passed since the last failure.
bool retry_now(RetryReason reason, bool loading, std::chrono::steady_clock::duration since_failure);

// A window's page that could not be reached, while its notice stands.
struct UnreachablePage {
    std::string url; // the one that failed, not the last that worked
    FailureNotice notice = FailureNotice::Unreachable;
    std::chrono::steady_clock::time_point failed_at;
    unsigned failure = 0; // its number among the window's failures
    bool loading = false; // a try is under way: from its request until the engine ends it
};

} // namespace tela
