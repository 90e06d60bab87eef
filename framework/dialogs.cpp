/*
 * Builds the Spanish text of a page dialog. The leave question is fixed text. Other kinds show the
 * page's message and default text cut by cut_dialog_text, a speaker line for frames, and the stop
 * box when asked.
 */
#include "framework/dialogs.hpp"

#include "lib/text.hpp"

namespace tela {

namespace {

constexpr std::string_view ellipsis = "…";
constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

// What the toolkit ends a line at: every mandatory break of Unicode's line breaking.
bool line_break(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' ||
           c == U'\u2028' || c == U'\u2029';
}

std::optional<std::string> speaker(const DialogSource& source) {
    switch (source.kind) {
    case DialogSource::Kind::Page:
    case DialogSource::Kind::App:
        return std::nullopt;
    case DialogSource::Kind::Frame:
        if (!source.origin.empty() && source.origin != "null")
            return "Una página incrustada en " + cut_dialog_text(source.origin, 300, 1) + " dice:";
        break;
    case DialogSource::Kind::Unknown:
        break;
    }
    return "Una página incrustada dice:";
}

} // namespace

std::string cut_dialog_text(std::string_view text, std::size_t max_bytes, std::size_t max_lines) {
    std::string out;
    std::size_t lines = 1;
    bool after_cr = false;
    while (!text.empty()) {
        const lib::Utf8Char c = lib::utf8_next(text);
        // Invalid bytes become the three bytes of U+FFFD, which count against max_bytes, while
        // c.length still says how much input to skip.
        const std::string_view kept = c.valid ? text.substr(0, c.length) : replacement;
        const bool breaks = c.valid && line_break(c.code_point);
        // An LF right after a CR is the same break, so CR LF adds one line. With max_lines 1,
        // "a\r\nb" stops at the CR and returns "a…", while "a\r\n" returns "a".
        if (breaks && !(after_cr && c.code_point == U'\n') && ++lines > max_lines) {
            // A last line break cuts nothing.
            const std::string_view rest = text.substr(c.length);
            const bool last = rest.empty() || (c.code_point == U'\r' && rest == "\n");
            return last ? out : out.append(ellipsis);
        }
        // The limit applies to the bytes kept, so a character that would overflow it is dropped
        // whole, never split.
        if (out.size() + kept.size() > max_bytes)
            return out.append(ellipsis);
        after_cr = breaks && c.code_point == U'\r';
        out.append(kept);
        text.remove_prefix(c.length);
    }
    return out;
}

DialogContent dialog_content(DialogKind kind, std::string_view window_title,
                             const DialogSource& source, std::string_view message,
                             std::string_view default_text, bool offer_stop) {
    DialogContent d;
    d.title = window_title;
    d.accept = "Aceptar";
    if (kind == DialogKind::LeavePage) {
        d.text = "¿Quieres salir de esta página? Es posible que no se guarden los cambios que "
                 "hiciste.";
        d.cancel = "Cancelar";
        return d;
    }
    d.speaker = speaker(source);
    d.text = cut_dialog_text(message);
    if (kind != DialogKind::Alert)
        d.cancel = "Cancelar";
    if (kind == DialogKind::Prompt)
        d.entry = cut_dialog_text(default_text);
    if (offer_stop)
        d.stop_offer = "No mostrar más mensajes de esta página";
    return d;
}

} // namespace tela
