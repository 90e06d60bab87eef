#pragma once
// Who raised a page's dialog. The engine tells only the text, so the framework's script, first in
// every document of every frame, has the frame's alert, confirm and prompt put a mark before the
// text: one secret of the process for the window's page and frames of its origin, another,
// followed by the frame's origin, for a frame of another origin. A page cannot make either mark:
// the secrets stay in the script's closure, and a dialog without a mark is nobody's page.

#include <string>
#include <string_view>

#include "framework/dialogs.hpp"

namespace tela {

struct DialogMarks {
    std::string page;  // random, per process
    std::string frame; // another
};

// Two fresh secrets from the system's random source.
DialogMarks new_dialog_marks();

// The script for every frame's documents, before the page's own scripts.
std::string dialog_marks_script(const DialogMarks& marks);

struct MarkedMessage {
    DialogSource source;
    std::string_view text; // the page's own, without the marks
};

MarkedMessage read_dialog_message(std::string_view message, const DialogMarks& marks);

} // namespace tela
