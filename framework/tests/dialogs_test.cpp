/*
 * Tests how a dialog's content is built and how long text is cut. dialog_content sets the title,
 * the Spanish buttons, the prompt's entry and the stop offer by kind, and names a frame's origin
 * above the text. cut_dialog_text bounds text by bytes and by lines, cutting only between whole
 * UTF-8 characters.
 */
#include "framework/dialogs.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace tela {
namespace {

using S = std::optional<std::string>;
const DialogSource page{DialogSource::Kind::Page, {}};

TEST(DialogContent, SpanishButtonsUnderTheWindowsTitle) {
    using K = DialogKind;
    const std::string leave = "¿Quieres salir de esta página? Es posible que no se guarden los "
                              "cambios que hiciste.";
    const std::string stop = "No mostrar más mensajes de esta página";
    // A nullopt field means the dialog has no such part: an alert has no cancel button, and only a
    // prompt has an entry.
    struct Case {
        DialogKind kind;
        bool offer_stop;
        std::string text;
        S cancel, entry, stop_offer;
    } cases[] = {
        {K::Alert, false, "Hola \"mundo\"", std::nullopt, std::nullopt, std::nullopt},
        {K::Confirm, false, "Hola \"mundo\"", "Cancelar", std::nullopt, std::nullopt},
        {K::Prompt, false, "Hola \"mundo\"", "Cancelar", "por defecto", std::nullopt},
        {K::LeavePage, false, leave, "Cancelar", std::nullopt, std::nullopt},
        {K::Alert, true, "Hola \"mundo\"", std::nullopt, std::nullopt, stop},
        {K::Prompt, true, "Hola \"mundo\"", "Cancelar", "por defecto", stop},
        // The framework's own question is never one of the page's to stop.
        {K::LeavePage, true, leave, "Cancelar", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The page's text is kept as given, with nothing escaped. LeavePage ignores it and shows
        // its own fixed question.
        const DialogContent d =
            dialog_content(c.kind, "Corvanil", page, "Hola \"mundo\"", "por defecto", c.offer_stop);
        EXPECT_EQ(d.title, "Corvanil");
        EXPECT_EQ(d.speaker, std::nullopt);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.accept, "Aceptar");
        EXPECT_EQ(d.cancel, c.cancel);
        EXPECT_EQ(d.entry, c.entry);
        EXPECT_EQ(d.stop_offer, c.stop_offer);
    }
    // Without the last argument no box is offered, and an empty default still gives a prompt an
    // entry, one that is empty rather than absent.
    EXPECT_EQ(dialog_content(K::Prompt, "t", page, "", "").entry, std::string());
}

TEST(DialogContent, AFrameOfAnotherOriginIsNamedAboveItsText) {
    using D = DialogSource;
    const std::string unnamed = "Una página incrustada dice:";
    struct Case {
        DialogSource source;
        S speaker;
    } cases[] = {
        {{D::Kind::Page, {}}, std::nullopt},
        {{D::Kind::Frame, "https://otro.ejemplo:8444"},
         "Una página incrustada en https://otro.ejemplo:8444 dice:"},
        {{D::Kind::Frame, "null"}, unnamed}, // a sandboxed or data: frame has no origin to name
        {{D::Kind::Unknown, {}}, unnamed},
        {{D::Kind::App, {}}, std::nullopt}, // the window's own, as its page's
    };
    for (const Case& c : cases) {
        // Only these three kinds name the frame; the leave question, checked below, has no speaker
        // for any source.
        for (DialogKind kind : {DialogKind::Alert, DialogKind::Confirm, DialogKind::Prompt}) {
            const DialogContent d = dialog_content(kind, "Corvanil", c.source, "¿Pagar?", "");
            EXPECT_EQ(d.title, "Corvanil");
            EXPECT_EQ(d.speaker, c.speaker) << c.source.origin;
            EXPECT_EQ(d.text, "¿Pagar?");
        }
        EXPECT_EQ(dialog_content(DialogKind::LeavePage, "t", c.source, "", "").speaker,
                  std::nullopt);
    }
    const DialogContent far = dialog_content(
        DialogKind::Alert, "t", {D::Kind::Frame, "https://" + std::string(4000, 'a')}, "", "");
    EXPECT_LT(far.speaker->size(), 400u) << "a frame's origin is cut as a page's text is";
}

TEST(CutDialogText, KeepsAReadableLengthOnACharactersBoundary) {
    // The text is cut to at most bytes bytes and lines lines, and the ellipsis is added after the
    // cut, counting in neither limit. A break followed by a different one, as in "a\n\rb", ends
    // two lines.
    struct Case {
        std::string text;
        std::size_t bytes, lines;
        std::string cut;
    } cases[] = {
        {"", 5, 2, ""},
        {"hola", 5, 2, "hola"},
        {"hola!", 5, 2, "hola!"},
        {"hola!!", 5, 2, "hola!…"},
        {"aé", 2, 2, "a…"},                // é is two bytes: not halved
        {"aé", 3, 2, "aé"},                // exactly
        {"a\xF0\x9F\x98\x80", 4, 2, "a…"}, // four bytes
        {"a\nb\nc", 50, 2, "a\nb…"},       // the third line
        {"a\nb\n", 50, 2, "a\nb"},         // a last line break cuts nothing
        {"a\r\nb\r\nc", 50, 2, "a\r\nb…"}, // CR LF is one break
        {"a\r\nb\r\n", 50, 2, "a\r\nb"},   // and the last one
        {"a\n\rb", 50, 2, "a\n…"},         // LF CR are two
        {"a\rb\rc", 50, 2, "a\rb…"},       // every mandatory break counts
        {"a\vb\vc", 50, 2, "a\vb…"},
        {"a\fb\fc", 50, 2, "a\fb…"},
        {"a\u0085b\u0085c", 50, 2, "a\u0085b…"},
        {"a\u2028b\u2028c", 50, 2, "a\u2028b…"},
        {"a\u2029b\u2029c", 50, 2, "a\u2029b…"},
        {"a\xE2\x80"
         "b",
         50, 1,
         "a\xEF\xBF\xBD"
         "b"},                                         // half a line separator is none
        {"a\tb\x1F\u00A0c", 50, 1, "a\tb\x1F\u00A0c"}, // other spaces and controls are no break
        {"a\xFF"
         "b",
         50, 2,
         "a\xEF\xBF\xBD"
         "b"},                               // invalid UTF-8 never reaches the toolkit
        {"\xFF\xFF", 4, 2, "\xEF\xBF\xBD…"}, // nor a half of its replacement
    };
    // "hola!!" with 5 bytes keeps "hola!" and adds the ellipsis. "\xFF\xFF" with 4 bytes keeps a
    // single 3-byte replacement character, since two would take 6.
    for (const Case& c : cases)
        EXPECT_EQ(cut_dialog_text(c.text, c.bytes, c.lines), c.cut) << c.text;
}

TEST(CutDialogText, ThousandsOfLineBreaksOfAnyKindBecomeTwentyLines) {
    // Each kind of break, repeated 5000 times, keeps dialog_text_lines - 1 breaks, counting empty
    // lines as lines, and then the ellipsis.
    for (const std::string brk : {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        std::string text;
        for (int i = 0; i < 5000; ++i)
            text += brk;
        std::string twenty;
        for (std::size_t i = 0; i + 1 < dialog_text_lines; ++i)
            twenty += brk;
        EXPECT_EQ(cut_dialog_text(text), twenty + "…") << testing::PrintToString(brk);
    }
}

TEST(CutDialogText, FourMegabytesBecomeADialogsWorth) {
    const std::string one_line(4 << 20, 'x');
    std::string short_lines;
    // The loop stops once the text reaches 4 MiB, so its last line may end past that size.
    for (int i = 0; short_lines.size() < (4u << 20); ++i)
        short_lines += "línea " + std::to_string(i) + "\n";
    const std::string a = cut_dialog_text(one_line);
    EXPECT_EQ(a, std::string(dialog_text_bytes, 'x') + "…");
    const std::string b = cut_dialog_text(short_lines);
    EXPECT_TRUE(b.starts_with("línea 0\nlínea 1\n"));
    EXPECT_TRUE(b.ends_with("línea 19…"));
    EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), long(dialog_text_lines - 1));
}

} // namespace
} // namespace tela
