#pragma once
// A window's page asks for a dialog: what the window shows, or how it answers without asking.
// Main thread only.

#include <optional>
#include <string_view>

#include "framework/app_core.hpp"

namespace tela::detail {

struct ScriptDialog {
    DialogAnswer answer = DialogAnswer::Ask;
    std::optional<DialogContent> content; // to show, when the user is asked
    DialogSource source;                  // to hand back to dialog_ended
};

// A shown dialog counts as open until dialog_ended. One answered Later is raised again once
// dialog_ended reports no dialog open.
ScriptDialog dialog_raised(const AppCore& app, WindowCore& window, DialogKind kind,
                           std::string_view message, std::string_view default_text);
// Answered, or gone unanswered; true when the window has no dialog open any more.
bool dialog_ended(WindowCore& window, DialogKind kind, const DialogSource& source, bool stop);
// The user clicked, touched or typed on the window's page.
void user_acted_on_page(WindowCore& window);

} // namespace tela::detail
