/*
 * Serves requests on the "tela" URI scheme from the application's embedded assets. on_request
 * takes the path of the requested URL, or "/" when it does not parse, asks serve_asset for it, and
 * finishes the request with the body and MIME type, or with a not-found error when there are no
 * assets or serving fails.
 */
#include "framework/asset_protocol.hpp"
#include "framework/gtk/app_core.hpp"
#include "lib/url.hpp"

namespace tela::detail {

namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* core = static_cast<AppCore*>(data);
    std::string path = "/";
    if (auto url = lib::Url::parse(webkit_uri_scheme_request_get_uri(request)))
        path = std::string(url->path());

    lib::Result<AssetResponse> answer = lib::error("asset not found: " + path);
    if (core->context.assets)
        answer = serve_asset(*core->context.assets, path);
    if (!answer) {
        GError* error =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, answer.error().message.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The body moves to the heap and the GBytes deletes it, so the stream's data lasts as long as
    // anything holds the bytes.
    auto* body = new std::string(std::move(answer->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                     answer->mime_type.c_str());
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

} // namespace

void register_asset_scheme(AppCore& core, WebKitWebContext* context) {
    // The core pointer is registered with no destroy function, so the core must outlive the web
    // context.
    webkit_web_context_register_uri_scheme(context, "tela", on_request, &core, nullptr);
}

} // namespace tela::detail
