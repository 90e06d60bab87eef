/*
 * Tests how a failed page load is handled: which notice it shows, whether it is tried again at
 * once, the Spanish texts shown, and when a retry may start.
 */
#include "framework/load_failure.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

// Network-side failures, unknown failures and loads the engine gave up all get the unreachable
// notice. A refused TLS connection gets its own notice. A cancelled, refused or unshowable load
// shows nothing.
TEST(FailureNotice, UnreachableUnsafeOrNothing) {
    using E = LoadError;
    using N = FailureNotice;
    struct Case {
        LoadError error;
        FailureNotice notice;
    } cases[] = {
        {E::ConnectionRefused, N::Unreachable},
        {E::ConnectionLost, N::Unreachable},
        {E::HostNotFound, N::Unreachable},
        {E::NetworkUnreachable, N::Unreachable},
        {E::TimedOut, N::Unreachable},
        {E::OtherNetwork, N::Unreachable},
        {E::Other, N::Unreachable},
        {E::Abandoned, N::Unreachable},
        {E::TlsRefused, N::Unsafe},
        {E::Cancelled, N::None},
        {E::Refused, N::None},
        {E::CannotShow, N::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure_notice(c.error), c.notice) << static_cast<int>(c.error);
}

TEST(TryAgainAtOnce, OnlyALoadTheEngineGaveUpAndOnlyOnce) {
    using E = LoadError;
    // The second argument marks a load already retried at once, so an abandoned load gets one
    // immediate retry and no more.
    EXPECT_TRUE(try_again_at_once(E::Abandoned, false));
    EXPECT_FALSE(try_again_at_once(E::Abandoned, true));
    for (LoadError e : {E::ConnectionRefused, E::TimedOut, E::TlsRefused, E::Cancelled, E::Refused,
                        E::CannotShow, E::Other})
        EXPECT_FALSE(try_again_at_once(e, false)) << static_cast<int>(e);
}

TEST(FailureText, SpanishAndNoWayPastAnUnsafeConnection) {
    EXPECT_EQ(failure_text(FailureNotice::Unreachable),
              "No se pudo abrir la página. Revisa tu conexión a internet.\n"
              "Se volverá a intentar automáticamente.");
    EXPECT_EQ(failure_text(FailureNotice::Unsafe),
              "No se pudo abrir la página porque la conexión no es segura.\n"
              "Revisa tu conexión a internet e inténtalo de nuevo.");
    // With no notice there is no text.
    EXPECT_EQ(failure_text(FailureNotice::None), "");
    EXPECT_EQ(retry_button, "Reintentar");
}

// A retry by hand or on the network's return happens at once. A timer retry happens only once the
// elapsed time reaches 30 seconds, so 29999 ms falls one short. No retry starts while a load is
// running.
TEST(RetryNow, ByHandOrNetworkBackAtOnceClockAfterTheIntervalNeverWhileLoading) {
    using namespace std::chrono_literals;
    using R = RetryReason;
    struct Case {
        RetryReason reason;
        bool loading;
        std::chrono::steady_clock::duration since;
        bool retry;
    } cases[] = {
        {R::ByHand, false, 0s, true},      {R::ByHand, true, 1h, false},
        {R::NetworkBack, false, 0s, true}, {R::NetworkBack, false, 1h, true},
        {R::NetworkBack, true, 1h, false}, {R::Timer, false, 0s, false},
        {R::Timer, false, 29999ms, false}, {R::Timer, false, 30s, true},
        {R::Timer, false, 5min, true},     {R::Timer, true, 5min, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(retry_now(c.reason, c.loading, c.since), c.retry)
            << static_cast<int>(c.reason) << c.loading << c.since.count();
    EXPECT_EQ(retry_interval, 30s);
}

} // namespace
} // namespace tela
