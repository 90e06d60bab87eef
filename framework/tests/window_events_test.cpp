/*
 * Tests how a window reacts to failed loads and to keys. load_failed shows a notice for real
 * failures and asks for a retry timer; a press on its button, F5, the network coming back or the
 * timer after the interval each start one try of the failed URL, and a Committed load hides the
 * notice and ends the tries. The fixture keeps a raw pointer to the KeptBackend it hands to
 * AppCore so tests can inspect and fire its timers, while RecordingWindow logs every native
 * request in fake->asked in order. Later tests cover program notices, keyboard shortcuts by window
 * settings, and which frame responses may replace the page.
 */
#include "framework/window_events.hpp"

#include <gtest/gtest.h>

#include "framework/tests/fake_toolkit.hpp"

namespace tela::detail {
namespace {

using namespace std::chrono_literals;

class WindowEvents : public ::testing::Test {
protected:
    WindowEvents() {
        app = std::make_shared<AppCore>();
        auto made = std::make_unique<KeptBackend>(asked);
        // The pointer is taken before the unique_ptr is moved into the app, and stays valid only
        // as long as app keeps the backend.
        backend = made.get();
        app->attach_backend(std::move(made));
        window = &add_recording_window(*app, asked, fake);
    }

    // Runs the timers asked for so far; those they ask for wait.
    void run_timers() { backend->run_timers(); }

    void fail(std::string url, LoadError error = LoadError::ConnectionRefused) {
        load_failed(*app, *window, std::move(url), error);
    }

    Asked asked;
    std::shared_ptr<AppCore> app;
    KeptBackend* backend = nullptr;
    WindowCore* window = nullptr;
    RecordingWindow* fake = nullptr;
    // The exact entry a shown unreachable notice leaves in asked: the notice's text, then its
    // button.
    const std::string unreachable =
        "notice " + std::string(failure_text(FailureNotice::Unreachable)) + " [Reintentar]";
};

TEST_F(WindowEvents, LoadsThatAreNoFailureShowNothing) {
    // Cancelled, refused and cannot-show loads are not failures: no notice, no unreachable state,
    // no timer.
    for (LoadError e : {LoadError::Cancelled, LoadError::Refused, LoadError::CannotShow})
        fail("https://a/", e);
    EXPECT_EQ(fake->asked, std::vector<std::string>{});
    EXPECT_FALSE(window->unreachable);
    EXPECT_TRUE(backend->timers.empty());
}

TEST_F(WindowEvents, ReintentarAndF5TryThePageThatFailedOneTryAtATime) {
    // The second failure replaces the first, so the notice and later tries are for the TLS URL.
    fail("https://a/caja");
    fail("https://a/tls", LoadError::TlsRefused);
    // The Reintentar press tries the last failed URL, the TLS one, first putting the notice into
    // its waiting state.
    fake->press();
    load_changed(*window, LoadEvent::Started);
    fake->press();                                // waiting: it cannot be pressed
    EXPECT_TRUE(key_pressed(*window, {Key::F5})); // nor does F5 start a second try
    network_changed(*app, true);                  // nor the network coming back
    fail("https://a/tls");                        // the try fails: the notice is ready again
    load_changed(*window, LoadEvent::Finished);
    // With the notice back and no try loading, F5 starts the next try instead of a plain reload.
    EXPECT_TRUE(key_pressed(*window, {Key::F5}));
    load_changed(*window, LoadEvent::Started);
    load_changed(*window, LoadEvent::Committed);
    EXPECT_EQ(fake->asked,
              (std::vector<std::string>{
                  unreachable,
                  "notice " + std::string(failure_text(FailureNotice::Unsafe)) + " [Reintentar]",
                  "waiting", "navigate https://a/tls", unreachable, "waiting",
                  "navigate https://a/tls", "hide notice"}))
        << "the notice stands over the page until one is shown: no empty window in between";
}

TEST_F(WindowEvents, ATryThatEndsWithNothingToShowLeavesTheNoticeReady) {
    // A try that is cancelled or refused shows no page and no failure of its own.
    for (LoadError e : {LoadError::Cancelled, LoadError::Refused, LoadError::CannotShow}) {
        // Each round starts from a failed page with its notice up, and the log is emptied so only
        // the tries show in it.
        fail("https://a/");
        fake->asked.clear();
        fake->press();
        load_changed(*window, LoadEvent::Started);
        fail("https://a/", e);
        // Finished without a commit puts the notice back to ready, so it can be pressed again.
        load_changed(*window, LoadEvent::Finished);
        EXPECT_TRUE(fake->notice_shown());
        fake->press();
        EXPECT_EQ(fake->asked, (std::vector<std::string>{"waiting", "navigate https://a/", "ready",
                                                         "waiting", "navigate https://a/"}))
            << static_cast<int>(e);
        // Ends the second try before the next round's failure.
        load_changed(*window, LoadEvent::Finished);
    }
}

TEST_F(WindowEvents, ALoadTheEngineGaveUpIsTriedOnceMoreAtOnce) {
    // An abandoned first load is navigated again straight away without a notice; only when the
    // repeat is also abandoned does the unreachable notice appear.
    fail("https://a/", LoadError::Abandoned); // the first load: nothing shown yet
    load_changed(*window, LoadEvent::Finished);
    fail("https://a/", LoadError::Abandoned); // and its second try
    load_changed(*window, LoadEvent::Finished);
    fake->press();
    // The try by hand is repeated straight away too, and its Finished then brings the notice back
    // to ready.
    fail("https://a/", LoadError::Abandoned); // a try by hand gets its second try too
    load_changed(*window, LoadEvent::Finished);
    load_changed(*window, LoadEvent::Started);
    load_changed(*window, LoadEvent::Committed);
    // After a commit the abandon count starts over, so the new URL gets an immediate repeat rather
    // than a notice.
    fail("https://a/b", LoadError::Abandoned); // a page shown: the next load starts afresh
    EXPECT_EQ(fake->asked,
              (std::vector<std::string>{"navigate https://a/", unreachable, "waiting",
                                        "navigate https://a/", "navigate https://a/", "ready",
                                        "waiting", "hide notice", "navigate https://a/b"}));
}

TEST_F(WindowEvents, TriesAgainWhenTheNetworkIsBackOrTheIntervalHasPassed) {
    fail("https://a/");
    ASSERT_EQ(backend->timers.size(), 1u);
    // One timer is asked for, set to the retry interval.
    EXPECT_EQ(backend->timers[0].first, retry_interval);
    network_changed(*app, false);
    // Going offline does nothing; coming back starts a try at once.
    network_changed(*app, true);
    load_changed(*window, LoadEvent::Started);
    network_changed(*app, true); // a try is still loading
    // The timer fires but the interval since the failure has not passed, so nothing is tried.
    run_timers();                // and the clock has not run out either
    load_changed(*window, LoadEvent::Finished);
    run_timers(); // not yet
    // Moves the failure time back by one interval so the next timer run finds a try due.
    window->unreachable->failed_at -= retry_interval;
    run_timers();
    EXPECT_EQ(fake->asked, (std::vector<std::string>{unreachable, "waiting", "navigate https://a/",
                                                     "ready", "waiting", "navigate https://a/"}));
    EXPECT_TRUE(fake->notice_shown()) << "the notice stays while it tries by itself";
    // Each timer run asks for the next one, which run_timers leaves for later, so exactly one
    // stays queued.
    EXPECT_EQ(backend->timers.size(), 1u) << "and keeps trying";
}

TEST_F(WindowEvents, APageShownEndsTheNoticeAndTheTries) {
    fail("https://a/");
    load_changed(*window, LoadEvent::Committed);
    network_changed(*app, true);
    run_timers();
    // With the notice gone and the retries ended, F5 is a plain reload.
    EXPECT_TRUE(key_pressed(*window, {Key::F5}));
    EXPECT_EQ(fake->asked, (std::vector<std::string>{unreachable, "hide notice", "reload"}));
    EXPECT_TRUE(backend->timers.empty());
    EXPECT_FALSE(window->unreachable);
}

TEST_F(WindowEvents, AProgramsNoticeGoesWhenItsButtonIsPressed) {
    bool pressed = false;
    ASSERT_TRUE(Window(app, "main").show_notice("x", "y", [&] {
        EXPECT_FALSE(fake->notice_shown()) << "gone before the action runs";
        pressed = true;
    }));
    // Pressing hides the notice first, then runs the program's action.
    fake->press();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(fake->asked, (std::vector<std::string>{"notice x [y]", "hide notice"}));
}

TEST_F(WindowEvents, KeysActOnTheWindowAsItsSettingsSay) {
    window->config.zoom_hotkeys_enabled = true;
    // With zoom keys on, the four shortcuts give hard reload, back, forward and print; Plus zooms
    // to a factor of 1.1; R with no modifier is not taken.
    EXPECT_TRUE(key_pressed(*window, {Key::R, true, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::Left, false, false, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::Right, false, false, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::P, true}));
    EXPECT_TRUE(key_pressed(*window, {Key::Plus, true}));
    EXPECT_FALSE(key_pressed(*window, {Key::R}));
    EXPECT_EQ(fake->asked,
              (std::vector<std::string>{"reload past the cache", "back", "forward", "print"}));
    EXPECT_DOUBLE_EQ(fake->factor, 1.1);
    window->config.browser_accelerator_keys = false;
    // With browser accelerator keys off, key_pressed declines even F5.
    EXPECT_FALSE(key_pressed(*window, {Key::F5}));
}

TEST_F(WindowEvents, AFrameMovesThePageOnlyToWhatTheUserOrTheWindowAskedFor) {
    window->committed_url = "https://caja.example/venta";
    const std::string fuera = "https://anuncio.example/fuera", marco = "https://anuncio.example/m";
    // A cross-origin frame's referrer with no ask from outside: refused.
    EXPECT_FALSE(page_response(*window, fuera, marco, "same-origin"));
    EXPECT_TRUE(
        page_response(*window, "https://caja.example/otra", window->committed_url, "same-origin"));
    // The recorded ask lets exactly one matching response through.
    navigation_asked(*window, fuera); // the user clicked in the frame
    EXPECT_TRUE(page_response(*window, fuera, marco, "same-origin"));
    EXPECT_FALSE(page_response(*window, fuera, marco, "same-origin")) << "once";
    navigation_asked(*window, fuera);
    load_changed(*window, LoadEvent::Committed); // another page: what was asked for it is over
    EXPECT_FALSE(page_response(*window, fuera, marco, "same-origin"));
}

} // namespace
} // namespace tela::detail
