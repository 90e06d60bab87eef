/*
 * Tests how a window judges script dialogs. dialog_raised reads the speaker from the configured
 * marks (PAGINA for the page, MARCO plus a URL line for a frame, PROPIA for the application's own)
 * and answers each dialog either with content to show or with a ready answer. dialog_ended,
 * load_failed, load_changed and user_acted_on_page move the per-window state behind those answers,
 * such as which sources are stopped and how many dialogs are open. The fixture builds an AppCore
 * over a recording backend, so every native request lands in asked.
 */
#include "framework/window_dialogs.hpp"

#include <gtest/gtest.h>

#include "framework/tests/fake_toolkit.hpp"
#include "framework/window_events.hpp"

namespace tela::detail {
namespace {

class WindowDialogsTest : public ::testing::Test {
protected:
    WindowDialogsTest() {
        app = std::make_shared<AppCore>();
        // The backend records into asked, the same vector the window gets below, so tests compare
        // one ordered log.
        app->attach_backend(std::make_unique<KeptBackend>(asked));
        // Each message a test raises starts with one of these marks; the text after the mark is
        // what is shown.
        app->dialog_marks = {"PAGINA", "MARCO", "PROPIA"};
        window = &add_recording_window(*app, asked, fake);
    }

    // The default message is the page's mark followed by hola.
    ScriptDialog raise(DialogKind kind, std::string_view message = "PAGINAhola") {
        return dialog_raised(*app, *window, kind, message, "");
    }
    void end(const ScriptDialog& dialog, DialogKind kind, bool stop = false) {
        // The dialog's own source is passed back so the end counts against whoever raised it; with
        // stop set, later dialogs of that source are answered Cancel.
        dialog_ended(*window, kind, dialog.source, stop);
    }
    // Three alerts of `message`'s source in a row, the third stopped.
    void stop(std::string_view message) {
        // Two plain alerts and then a third ended with stop, the point at which the tests below
        // find the stop offer on the dialog.
        for (int i = 0; i < 3; ++i)
            end(raise(DialogKind::Alert, message), DialogKind::Alert, i == 2);
    }

    Asked asked;
    std::shared_ptr<AppCore> app;
    WindowCore* window = nullptr;
    RecordingWindow* fake = nullptr;
};

TEST_F(WindowDialogsTest, WhoSpeaksIsReadFromTheMarks) {
    const ScriptDialog own = raise(DialogKind::Alert);
    // A page-marked alert gets content to show, with the mark removed and no speaker line.
    ASSERT_TRUE(own.content);
    EXPECT_EQ(own.content->text, "hola");
    EXPECT_EQ(own.content->speaker, std::nullopt);
    EXPECT_TRUE(dialog_ended(*window, DialogKind::Alert, own.source, false))
        << "none is open any more";
    const ScriptDialog other = raise(DialogKind::Confirm, "MARCOhttps://otro\n¿Seguro?");
    // A frame's message carries its URL on the first line after the mark, which becomes the
    // speaker line; the rest is the text.
    EXPECT_EQ(other.content->speaker, "Una página incrustada en https://otro dice:");
    EXPECT_EQ(other.content->text, "¿Seguro?");
}

TEST_F(WindowDialogsTest, KeysWaitForTheDialog) {
    const ScriptDialog question = raise(DialogKind::LeavePage);
    // While the leave-page question is open, both keys are refused and nothing reaches asked.
    EXPECT_FALSE(key_pressed(*window, {Key::F5}));
    EXPECT_FALSE(key_pressed(*window, {Key::R, true}));
    end(question, DialogKind::LeavePage);
    EXPECT_TRUE(key_pressed(*window, {Key::F5}));
    // Only after the dialog ends does F5 go through, as a reload.
    EXPECT_EQ(asked, std::vector<std::string>{"reload"});
}

TEST_F(WindowDialogsTest, ThePageThatFailedIsLeftWithoutAQuestion) {
    load_failed(*app, *window, "https://a/caja", LoadError::Abandoned);
    // An abandoned load is accepted at once with no question.
    EXPECT_EQ(raise(DialogKind::LeavePage, "").answer, DialogAnswer::Accept)
        << "tried again at once, before the notice";
    load_failed(*app, *window, "https://a/caja", LoadError::ConnectionRefused);
    const ScriptDialog retry = raise(DialogKind::LeavePage, "");
    EXPECT_EQ(retry.answer, DialogAnswer::Accept);
    EXPECT_FALSE(retry.content);
    // No dialog counts as open, so nothing waits on it.
    EXPECT_EQ(window->dialogs.open, 0u);
    load_changed(*window, LoadEvent::Committed);
    // Once a page is committed, leaving it asks again.
    EXPECT_EQ(raise(DialogKind::LeavePage, "").answer, DialogAnswer::Ask) << "a page is shown";
}

TEST_F(WindowDialogsTest, ANewPageMayHaveDialogsAgain) {
    end(raise(DialogKind::Alert), DialogKind::Alert);
    end(raise(DialogKind::Alert), DialogKind::Alert);
    // The third alert from the page in a row carries the stop offer.
    EXPECT_TRUE(raise(DialogKind::Alert).content->stop_offer);
    // Stops the page's source by kind directly, without a raised dialog in hand.
    dialog_ended(*window, DialogKind::Alert, {DialogSource::Kind::Page, {}}, true);
    // From then on the page's alerts are cancelled without showing.
    EXPECT_EQ(raise(DialogKind::Alert).answer, DialogAnswer::Cancel);
    load_changed(*window, LoadEvent::Started);
    EXPECT_EQ(raise(DialogKind::Alert).answer, DialogAnswer::Cancel) << "not before it shows";
    load_changed(*window, LoadEvent::Committed);
    const ScriptDialog again = raise(DialogKind::Alert);
    ASSERT_TRUE(again.content);
    // A committed page starts with no stop and no running count, so the offer is gone.
    EXPECT_FALSE(again.content->stop_offer);
}

TEST_F(WindowDialogsTest, TheUsersActOnThePageBringsItsDialogsBackButNotAFramesStopped) {
    stop("PAGINAotra vez");
    stop("MARCOhttps://anuncio\notra vez");
    // The page's source is stopped, so its confirm is cancelled without showing.
    EXPECT_EQ(raise(DialogKind::Confirm, "PAGINA¿Anular venta?").answer, DialogAnswer::Cancel);
    // Acting on the page lifts the page's stop but leaves the frame's in place.
    user_acted_on_page(*window);
    const ScriptDialog question = raise(DialogKind::Confirm, "PAGINA¿Anular venta?");
    ASSERT_TRUE(question.content);
    EXPECT_EQ(question.content->text, "¿Anular venta?");
    end(question, DialogKind::Confirm);
    EXPECT_EQ(raise(DialogKind::Alert, "MARCOhttps://anuncio\notra vez").answer,
              DialogAnswer::Cancel);
}

TEST_F(WindowDialogsTest, TheApplicationsAlertShowsWhateverThePageDid) {
    stop("PAGINAuna y otra vez");
    // The application's own alert shows even though the page's alerts are stopped, and offers no
    // stop.
    const ScriptDialog own = raise(DialogKind::Alert, "PROPIANo se pudo actualizar.");
    ASSERT_TRUE(own.content);
    EXPECT_EQ(own.content->text, "No se pudo actualizar.");
    EXPECT_EQ(own.content->speaker, std::nullopt);
    EXPECT_EQ(own.content->stop_offer, std::nullopt);
    // A second own alert while one is open is answered Later and not shown.
    EXPECT_EQ(raise(DialogKind::Alert, "PROPIAotra").answer, DialogAnswer::Later)
        << "after the one open";
    end(own, DialogKind::Alert);
    EXPECT_TRUE(raise(DialogKind::Alert, "PROPIAotra").content);

    // Through the window: in the framework's own world, with its own mark.
    ASSERT_TRUE(Window(app, "main").alert("¿\"Sí\"?"));
    // The alert goes through eval_own with the PROPIA mark prepended and the message's quotes
    // escaped inside a JavaScript string.
    EXPECT_EQ(asked.back(), "own alert(\"PROPIA¿\\\"Sí\\\"?\")");
}

} // namespace
} // namespace tela::detail
