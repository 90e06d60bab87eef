/*
 * Produces the two scripts injected into main-frame documents. The bridge template gets the key,
 * the handler name and the drag attribute filled in as JSON string literals. It then defines a
 * non-writable, non-configurable `__TELA_INTERNALS__` whose invoke posts {key, url, name, args}
 * and turns the reply's envelope into a resolve or reject. The page API script depends on that
 * global and must run after the bridge.
 */
#include "framework/page_scripts.hpp"

#include "lib/json.hpp"

namespace tela {

namespace {

// Every global the bridge relies on is taken before the page's own scripts run, so that a page
// replacing them later cannot reach the key.
constexpr std::string_view bridge_template = R"js((function () {
  "use strict";
  var key = @KEY@;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[@HANDLER@];
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var P = Promise;
  var parse = JSON.parse;
  var freeze = Object.freeze;
  var define = Object.defineProperty;
  var hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  var loc = window.location;
  var attribute = @DRAG@;
  function invoke(name, args) {
    if (args === undefined) args = {};
    return new P(function (resolve, reject) {
      post({ key: key, url: loc.href, name: String(name), args: args }).then(function (text) {
        var envelope = parse(text);
        if (hasOwn(envelope, "ok")) resolve(envelope.ok);
        else reject(envelope.err);
      }, function (error) { reject(error && error.message !== undefined ? error.message : error); });
    });
  }
  define(window, "__TELA_INTERNALS__", {
    value: freeze({ invoke: invoke }), enumerable: false, writable: false, configurable: false
  });
  window.addEventListener("mousedown", function (event) {
    if (event.button !== 0) return;
    var target = event.target;
    if (!target || !target.hasAttribute || !target.hasAttribute(attribute)) return;
    event.preventDefault();
    var command = event.detail === 2 ? "internal_toggle_maximize" : "start_dragging";
    invoke("plugin:window|" + command).catch(function () {});
  }, true);
})();
)js";

// It does nothing when the bridge did not install its internals, for example without a message
// handler, or when `__TELA__` already exists.
constexpr std::string_view page_api_text = R"js((function () {
  "use strict";
  var internals = window.__TELA_INTERNALS__;
  if (!internals || window.__TELA__) return;
  var invoke = internals.invoke;
  var core = Object.freeze({
    invoke: function (name, args) { return invoke(name, args === undefined ? {} : args); }
  });
  Object.defineProperty(window, "__TELA__", {
    value: Object.freeze({ core: core }), enumerable: true, writable: false, configurable: false
  });
})();
)js";

// Only the first occurrence of the marker is replaced, and each marker appears once in the
// template.
void replace(std::string& text, std::string_view marker, const std::string& value) {
    text.replace(text.find(marker), marker.size(), value);
}

} // namespace

std::string bridge_script(std::string_view key) {
    std::string text(bridge_template);
    // Quoting the key as a JSON string makes it a JavaScript string literal, so its bytes cannot
    // break out into code.
    replace(text, "@KEY@", lib::json_string(key));
    replace(text, "@HANDLER@", lib::json_string(bridge_handler_name));
    replace(text, "@DRAG@", lib::json_string(drag_region_attribute));
    return text;
}

std::string page_api_script() {
    return std::string(page_api_text);
}

} // namespace tela
