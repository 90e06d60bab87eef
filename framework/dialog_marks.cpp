#include "framework/dialog_marks.hpp"

#include "lib/json.hpp"
#include "lib/uuid.hpp"

namespace tela {

namespace {

// Runs before anything of the page, so what it takes is the engine's own; the frame's place and
// origin are taken then too, before the page can change what they read. A document written anew
// in the same global gets the script again, after the page's own scripts, which may have replaced
// anything it would take then: that run does nothing, and the wrappers call only what the first
// run took.
constexpr std::string_view script_template = R"js((function () {
  "use strict";
  var win = window;
  if ("__tela_dialog_marks" in win) return;
  Object.defineProperty(win, "__tela_dialog_marks", { value: true });
  var apply = Reflect.apply;
  var text = String;
  var mark = null;
  try {
    if (win === win.top || win.top.location.href !== undefined) mark = @PAGE@;
  } catch (e) {}
  if (mark === null) mark = @FRAME@ + text(win.origin) + "\n";
  function wrap(name) {
    var original = win[name];
    if (typeof original !== "function") return;
    win[name] = {
      [name]: function () {
        var message = mark + (arguments.length > 0 ? text(arguments[0]) : "");
        return apply(original, win, arguments.length > 1 ? [message, arguments[1]] : [message]);
      }
    }[name];
  }
  wrap("alert");
  wrap("confirm");
  wrap("prompt");
})();
)js";

void replace(std::string& text, std::string_view marker, const std::string& value) {
    text.replace(text.find(marker), marker.size(), value);
}

} // namespace

DialogMarks new_dialog_marks() {
    return {lib::uuid_v4(), lib::uuid_v4(), lib::uuid_v4()};
}

std::string dialog_marks_script(const DialogMarks& marks) {
    std::string text(script_template);
    replace(text, "@PAGE@", lib::json_string(marks.page));
    replace(text, "@FRAME@", lib::json_string(marks.frame));
    return text;
}

std::string own_alert_script(const DialogMarks& marks, std::string_view message) {
    return "alert(" + lib::json_string(marks.app + std::string(message)) + ")";
}

MarkedMessage read_dialog_message(std::string_view message, const DialogMarks& marks) {
    auto marked = [message](const std::string& mark) {
        return !mark.empty() && message.starts_with(mark);
    };
    if (marked(marks.page))
        return {{DialogSource::Kind::Page, {}}, message.substr(marks.page.size())};
    if (marked(marks.app))
        return {{DialogSource::Kind::App, {}}, message.substr(marks.app.size())};
    if (marked(marks.frame)) {
        const std::string_view rest = message.substr(marks.frame.size());
        const std::size_t end = rest.find('\n');
        if (end != std::string_view::npos)
            return {{DialogSource::Kind::Frame, std::string(rest.substr(0, end))},
                    rest.substr(end + 1)};
    }
    return {{}, message};
}

} // namespace tela
