/*
 * Tests the secret prefixes that tell who raised a dialog. read_dialog_message strips the first
 * mark it finds and names the source. new_dialog_marks draws three fresh marks on each call, and
 * dialog_marks_script gives page code only the page and frame marks. own_alert_script builds the
 * application's alert with its own mark.
 */
#include "framework/dialog_marks.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(DialogMarks, TheMarkSaysWhoSpeaksAndNothingElseDoes) {
    // Short fixed marks keep the cases readable; marks from new_dialog_marks are 32 characters
    // long, as the next test checks.
    const DialogMarks marks{"P1234", "F5678", "A9012"};
    using K = DialogSource::Kind;
    struct Case {
        std::string message;
        K kind;
        // For a frame, origin is everything between its mark and the first line break, and text is
        // the rest. A frame mark with no line break after it is read as Unknown, and the message
        // is kept whole.
        std::string origin, text;
    } cases[] = {
        {"P1234¿Cobrar?", K::Page, "", "¿Cobrar?"},
        {"P1234", K::Page, "", ""},
        {"F5678https://otro:8444\n¿Cobrar?", K::Frame, "https://otro:8444", "¿Cobrar?"},
        {"F5678null\nhola\nadiós", K::Frame, "null", "hola\nadiós"},
        {"A9012No se pudo actualizar.", K::App, "", "No se pudo actualizar."},
        // Only the first mark counts: what follows it is the caller's text.
        {"P1234A9012hola", K::Page, "", "A9012hola"},
        {"F5678https://otro\nP1234hola", K::Frame, "https://otro", "P1234hola"},
        // Anything a page can write without the secrets is nobody's page.
        {"¿Cobrar?", K::Unknown, "", "¿Cobrar?"},
        {"P123¿Cobrar?", K::Unknown, "", "P123¿Cobrar?"},
        {"hola P1234", K::Unknown, "", "hola P1234"},
        {"F5678https://otro", K::Unknown, "", "F5678https://otro"},
        {"", K::Unknown, "", ""},
    };
    for (const Case& c : cases) {
        const MarkedMessage m = read_dialog_message(c.message, marks);
        EXPECT_EQ(m.source.kind, c.kind) << c.message;
        EXPECT_EQ(m.source.origin, c.origin) << c.message;
        EXPECT_EQ(m.text, c.text) << c.message;
    }
}

TEST(DialogMarks, EachProcessHasThreeSecretsAndThePageSeesTwo) {
    // Two calls must give different marks, so the marks cannot be constants.
    const DialogMarks a = new_dialog_marks(), b = new_dialog_marks();
    EXPECT_EQ(a.page.size(), 32u);
    EXPECT_NE(a.page, a.frame);
    EXPECT_NE(a.app, a.page);
    EXPECT_NE(a.app, a.frame);
    EXPECT_NE(a.page, b.page);
    const std::string script = dialog_marks_script(a);
    EXPECT_NE(script.find("\"" + a.page + "\""), std::string::npos);
    EXPECT_NE(script.find("\"" + a.frame + "\""), std::string::npos);
    EXPECT_EQ(script.find(a.app), std::string::npos) << "the page's script holds no own mark";
    EXPECT_EQ(script.find('@'), std::string::npos);
}

TEST(DialogMarks, TheApplicationsAlertIsMarkedAndWrittenAsJson) {
    const DialogMarks marks{"P1234", "F5678", "A9012"};
    EXPECT_EQ(own_alert_script(marks, "No se pudo iniciar la actualización. Inténtalo de nuevo."),
              "alert(\"A9012No se pudo iniciar la actualización. Inténtalo de nuevo.\")");
    EXPECT_EQ(own_alert_script(marks, "a\"b\\c\nd\x01"), "alert(\"A9012a\\\"b\\\\c\\nd\\u0001\")");
}

} // namespace
} // namespace tela
