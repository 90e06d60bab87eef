// A window with an embedded page that calls an application command through the page API.

#include <memory>
#include <string>

#include "framework/builder.hpp"
#include "framework/page_scripts.hpp"
#include "lib/brotli.hpp"
#include "lib/fatal.hpp"

namespace {

// Runs a one-window application whose page comes from an in-memory table of compressed files. The
// page's button sends the text field's value to the "greet" command through
// window.__TELA__.core.invoke; the handler registered with the Builder resolves with a greeting,
// which the page writes into the paragraph, or writes an error text if the promise is rejected.
// The window is fixed at 640 by 360 and centred, and its header carries data-tela-drag-region.
constexpr std::string_view page = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>tela example</title>
<style>
  body { font: 16px sans-serif; margin: 0; }
  header { background: #34367a; color: white; padding: 10px 16px; }
  main { padding: 16px; }
</style>
</head>
<body>
<header data-tela-drag-region>tela example: drag the window by this bar</header>
<main>
  <input id="name" value="world"> <button id="greet">Greet</button>
  <p id="answer"></p>
</main>
<script>
  document.getElementById("greet").addEventListener("click", function () {
    var name = document.getElementById("name").value;
    window.__TELA__.core.invoke("greet", { name: name }).then(function (text) {
      document.getElementById("answer").textContent = text;
    }, function (error) {
      document.getElementById("answer").textContent = "error: " + error;
    });
  });
</script>
</body>
</html>
)html";

} // namespace

int main(int argc, char** argv) {
    // Until the build embeds it, the page is compressed at start-up.
    static const std::string compressed = lib::brotli_compress(page);
    // Both arrays are static, so they last for the whole run whether the table copies them or
    // refers to them.
    static const tela::EmbeddedFile files[] = {{"/index.html", compressed}};

    tela::Context context;
    context.config.identifier = "com.example.tela";
    context.config.product_name = "tela example";
    context.config.app.with_global_page_api = true;
    tela::WindowConfig window;
    window.title = "tela example";
    window.width = 640;
    window.height = 360;
    window.center = true;
    context.config.app.windows.push_back(window);
    // The table gets no hash lists, like the tables embed_source writes.
    context.assets = std::make_unique<tela::EmbeddedAssets>(tela::EmbeddedTable{files, {}, {}});
    context.page_api_script = tela::page_api_script();
    context.package_info.name = "tela-example";

    auto app =
        tela::Builder()
            .invoke_handler([](tela::Invoke& call) {
                // Returning false marks a call this handler does not take.
                if (call.name != "greet")
                    return false;
                std::string name = "world";
                // A missing or non-string name falls back to "world": { name: 5 } gives "Hello,
                // world!".
                if (auto it = call.args.find("name"); it != call.args.end() && it->is_string())
                    name = it->get<std::string>();
                call.responder.resolve("Hello, " + name + "!");
                return true;
            })
            .build(std::move(context), argc, argv);
    // A failed build ends the program through lib::fatal with the builder's message.
    if (!app)
        lib::fatal("cannot start the example: " + app.error().message);
    app->run();
}
