#pragma once
// Who raised a page's dialog. The engine tells only the text, so the framework's script, first in
// every document of every frame, has the frame's alert, confirm and prompt put a mark before the
// text: one secret of the process for the window's page and frames of its origin, another,
// followed by the frame's origin, for a frame of another origin. The application's own alert is
// evaluated in the framework's own script world with a third. A page cannot make any mark: the
// secrets stay in the script's closure and in a world the page cannot reach, and a dialog
// without a mark is nobody's page.

#include <string>
#include <string_view>

#include "framework/dialogs.hpp"

namespace tela {

struct DialogMarks {
    std::string page;  // random, per process
    std::string frame; // another
    std::string app;   // and another
};

// Three fresh secrets from the system's random source.
DialogMarks new_dialog_marks();

// The script for every frame's documents, before the page's own scripts.
std::string dialog_marks_script(const DialogMarks& marks);

// The application's own alert of `message`: `alert(<marked message as a JSON string>)`, for the
// framework's own script world, where `alert` is the engine's.
std::string own_alert_script(const DialogMarks& marks, std::string_view message);

struct MarkedMessage {
    DialogSource source;
    std::string_view text; // the page's own, without the mark
};

MarkedMessage read_dialog_message(std::string_view message, const DialogMarks& marks);

} // namespace tela
