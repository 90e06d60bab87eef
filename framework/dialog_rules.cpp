/*
 * Decides how each dialog of a window is handled and keeps the per-source counters that decision
 * reads. Callers ask dialog_turn, then report dialog_shown when the dialog is displayed and
 * dialog_answered when it ends. page_replaced and user_acted reset the per-source history.
 */
#include "framework/dialog_rules.hpp"

namespace tela {

namespace {

using Clock = std::chrono::steady_clock;

// Only counted dialogs feed a source's run and stop state; the leave question and application
// alerts change only the open count.
bool counted(DialogKind kind, const DialogSource& source) {
    // The framework's own question and the application's alerts are no page's.
    return kind != DialogKind::LeavePage && source.kind != DialogSource::Kind::App;
}

// The place of a dialog raised at `now` in the run of its source.
unsigned place_in_run(const SourceDialogs* source, Clock::time_point now) {
    // A dialog is successive when less than one second has passed since its source's last answer.
    // For example, run 2 answered 0.5 s ago gives place 3.
    if (source && source->last_answered && now - *source->last_answered < successive_dialogs)
        return source->run + 1;
    return 1;
}

const SourceDialogs* find(const WindowDialogs& dialogs, const DialogSource& source) {
    const auto it = dialogs.sources.find(source);
    return it == dialogs.sources.end() ? nullptr : &it->second;
}

} // namespace

DialogTurn dialog_turn(const WindowDialogs& dialogs, DialogKind kind, const DialogSource& source,
                       bool page_left, Clock::time_point now) {
    if (kind == DialogKind::LeavePage) {
        // Its question again would stop the try of the page the user chose.
        if (page_left)
            return {DialogAnswer::Accept};
        if (dialogs.open > 0)
            return {DialogAnswer::Cancel};
        return {};
    }
    if (source.kind == DialogSource::Kind::App)
        return {dialogs.open > 0 ? DialogAnswer::Later : DialogAnswer::Ask};
    const SourceDialogs* of_source = find(dialogs, source);
    if (dialogs.open > 0 || (of_source && of_source->stopped))
        return {DialogAnswer::Cancel};
    // With successive_before_stop at 2, the third dialog in a run (place 3) is the first one
    // offered the stop box.
    return {DialogAnswer::Ask, place_in_run(of_source, now) > successive_before_stop};
}

void dialog_shown(WindowDialogs& dialogs, DialogKind kind, const DialogSource& source,
                  Clock::time_point now) {
    ++dialogs.open;
    if (!counted(kind, source))
        return;
    SourceDialogs& of_source = dialogs.sources[source];
    // The place is recomputed from the state at show time, so run then includes the dialog just
    // shown.
    of_source.run = place_in_run(&of_source, now);
}

void dialog_answered(WindowDialogs& dialogs, DialogKind kind, const DialogSource& source, bool stop,
                     Clock::time_point now) {
    if (dialogs.open > 0)
        --dialogs.open;
    if (!counted(kind, source))
        return;
    SourceDialogs& of_source = dialogs.sources[source];
    of_source.last_answered = now;
    if (stop)
        of_source.stopped = true;
}

void page_replaced(WindowDialogs& dialogs) {
    dialogs.sources.clear();
}

void user_acted(WindowDialogs& dialogs) {
    dialogs.sources.erase(DialogSource{DialogSource::Kind::Page, {}});
}

} // namespace tela
