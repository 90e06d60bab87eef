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
};

// A shown dialog counts as open until dialog_ended.
ScriptDialog dialog_raised(const AppCore& app, WindowCore& window, DialogKind kind,
                           std::string_view message, std::string_view default_text);
// Answered, or gone unanswered; true when the window has no dialog open any more.
bool dialog_ended(WindowCore& window, DialogKind kind, bool stop);

} // namespace tela::detail
