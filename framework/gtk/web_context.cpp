/*
 * Creates the WebKit context that web views load through and serves the app's local scheme from
 * it. With a web data folder the context keeps site data there, a cache in its cache subfolder and
 * cookies in an SQLite file; without one it is a plain new context. Each local-scheme request goes
 * to AppCore::serve_local, whose body or error finishes the request. The AppCore is registered as
 * a raw pointer with no destroy notify, so it must outlive the context.
 */
#include "framework/admission.hpp"
#include "framework/gtk/web_window.hpp"

namespace tela::gtk {

namespace {

// A failed lookup finishes the request as G_IO_ERROR_NOT_FOUND with the error's message, whatever
// the cause.
void on_local_request(WebKitURISchemeRequest* request, gpointer data) {
    auto answer = static_cast<detail::AppCore*>(data)->serve_local(
        webkit_uri_scheme_request_get_uri(request));
    if (!answer) {
        Owned<GError> error(
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, answer.error().message.c_str()));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // The body moves to the heap and the GBytes frees it through its free function, so the bytes
    // stay valid for as long as WebKit reads the stream, after this handler returns.
    auto* body = new std::string(std::move(answer->body));
    Owned<GBytes> bytes(g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body));
    Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    webkit_uri_scheme_request_finish(request, stream.get(),
                                     static_cast<gint64>(g_bytes_get_size(bytes.get())),
                                     answer->mime_type.c_str());
}

} // namespace

Owned<WebKitWebContext> make_web_context(detail::AppCore& app) {
    Owned<WebKitWebContext> context;
    // An empty result means no folder, and the context then keeps nothing on disk through this
    // code.
    if (auto folder = app.web_data_folder()) {
        const std::string data = folder->string(), cache = (*folder / "cache").string();
        Owned<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
        context.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
        const std::string cookies = (*folder / "cookies.sqlite").string();
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    } else {
        context.reset(webkit_web_context_new());
    }
    webkit_web_context_register_uri_scheme(context.get(), std::string(local_scheme).c_str(),
                                           on_local_request, &app, nullptr);
    return context;
}

} // namespace tela::gtk
