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
        app->attach_backend(std::make_unique<KeptBackend>(asked));
        app->dialog_marks = {"PAGINA", "MARCO"};
        window = &add_recording_window(*app, asked, fake);
    }

    ScriptDialog raise(DialogKind kind, std::string_view message = "PAGINAhola") {
        return dialog_raised(*app, *window, kind, message, "");
    }

    Asked asked;
    std::shared_ptr<AppCore> app;
    WindowCore* window = nullptr;
    RecordingWindow* fake = nullptr;
};

TEST_F(WindowDialogsTest, WhoSpeaksIsReadFromTheMarks) {
    const ScriptDialog own = raise(DialogKind::Alert);
    ASSERT_TRUE(own.content);
    EXPECT_EQ(own.content->text, "hola");
    EXPECT_EQ(own.content->speaker, std::nullopt);
    EXPECT_TRUE(dialog_ended(*window, DialogKind::Alert, false)) << "none is open any more";
    const ScriptDialog other = raise(DialogKind::Confirm, "MARCOhttps://otro\n¿Seguro?");
    EXPECT_EQ(other.content->speaker, "Una página incrustada en https://otro dice:");
    EXPECT_EQ(other.content->text, "¿Seguro?");
}

TEST_F(WindowDialogsTest, KeysWaitForTheDialog) {
    raise(DialogKind::LeavePage);
    EXPECT_FALSE(key_pressed(*window, {Key::F5}));
    EXPECT_FALSE(key_pressed(*window, {Key::R, true}));
    dialog_ended(*window, DialogKind::LeavePage, false);
    EXPECT_TRUE(key_pressed(*window, {Key::F5}));
    EXPECT_EQ(asked, std::vector<std::string>{"reload"});
}

TEST_F(WindowDialogsTest, ThePageThatFailedIsLeftWithoutAQuestion) {
    load_failed(*app, *window, "https://a/caja", LoadError::Abandoned);
    EXPECT_EQ(raise(DialogKind::LeavePage, "").answer, DialogAnswer::Accept)
        << "tried again at once, before the notice";
    load_failed(*app, *window, "https://a/caja", LoadError::ConnectionRefused);
    const ScriptDialog retry = raise(DialogKind::LeavePage, "");
    EXPECT_EQ(retry.answer, DialogAnswer::Accept);
    EXPECT_FALSE(retry.content);
    EXPECT_EQ(window->dialogs.open, 0u);
    load_changed(*window, LoadEvent::Committed);
    EXPECT_EQ(raise(DialogKind::LeavePage, "").answer, DialogAnswer::Ask) << "a page is shown";
}

TEST_F(WindowDialogsTest, ANewPageMayHaveDialogsAgain) {
    raise(DialogKind::Alert);
    dialog_ended(*window, DialogKind::Alert, false);
    EXPECT_TRUE(raise(DialogKind::Alert).content->stop_offer);
    dialog_ended(*window, DialogKind::Alert, true);
    EXPECT_EQ(raise(DialogKind::Alert).answer, DialogAnswer::Cancel);
    load_changed(*window, LoadEvent::Started);
    EXPECT_EQ(raise(DialogKind::Alert).answer, DialogAnswer::Cancel) << "not before it shows";
    load_changed(*window, LoadEvent::Committed);
    const ScriptDialog again = raise(DialogKind::Alert);
    ASSERT_TRUE(again.content);
    EXPECT_FALSE(again.content->stop_offer);
}

} // namespace
} // namespace tela::detail
