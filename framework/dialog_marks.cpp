#include "framework/dialog_marks.hpp"

#include "lib/json.hpp"
#include "lib/uuid.hpp"

namespace tela {

namespace {

// Runs before anything of the page, so what it takes is the engine's own; the frame's place and
// origin are taken then too, before the page can change what they read. A document written
// anew may get the script again: its marks then come twice.
constexpr std::string_view script_template = R"js((function () {
  "use strict";
  var win = window;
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
    return {lib::uuid_v4(), lib::uuid_v4()};
}

std::string dialog_marks_script(const DialogMarks& marks) {
    std::string text(script_template);
    replace(text, "@PAGE@", lib::json_string(marks.page));
    replace(text, "@FRAME@", lib::json_string(marks.frame));
    return text;
}

MarkedMessage read_dialog_message(std::string_view message, const DialogMarks& marks) {
    MarkedMessage read{{}, message};
    // The first mark says who called; any after it are the same frame's, marked twice.
    for (bool first = true;; first = false) {
        if (!marks.page.empty() && read.text.starts_with(marks.page)) {
            read.text.remove_prefix(marks.page.size());
            if (first)
                read.source = {DialogSource::Kind::Page, {}};
            continue;
        }
        if (marks.frame.empty() || !read.text.starts_with(marks.frame))
            return read;
        const std::string_view rest = read.text.substr(marks.frame.size());
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return read;
        if (first)
            read.source = {DialogSource::Kind::Frame, std::string(rest.substr(0, end))};
        read.text = rest.substr(end + 1);
    }
}

} // namespace tela
