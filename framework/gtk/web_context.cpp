#include <filesystem>

#include "framework/gtk/app_core.hpp"
#include "platform/env.hpp"

namespace tela::detail {

namespace {

// Accepts a server certificate that chains to the extra authority (and names the host), then
// loads the page again; anything else keeps WebKit's refusal.
gboolean on_tls_errors(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
                       GTlsCertificateFlags, gpointer data) {
    auto* core = static_cast<AppCore*>(data);
    if (!core->extra_ca)
        return FALSE;
    GUri* uri = g_uri_parse(failing_uri, G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return FALSE;
    const char* host = g_uri_get_host(uri);
    int port = g_uri_get_port(uri);
    gboolean handled = FALSE;
    if (host) {
        GSocketConnectable* identity = g_network_address_new(host, port > 0 ? port : 443);
        GTlsCertificateFlags problems =
            g_tls_certificate_verify(certificate, identity, core->extra_ca);
        g_object_unref(identity);
        if (problems == 0) {
            webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view),
                                                              certificate, host);
            webkit_web_view_load_uri(view, failing_uri);
            handled = TRUE;
        }
    }
    g_uri_unref(uri);
    return handled;
}

} // namespace

WebKitWebContext* web_context(AppCore& core) {
    if (core.web_context)
        return core.web_context;
    WebKitWebContext* context = nullptr;
    const std::string& identifier = core.context.config.identifier;
    auto local = platform::local_app_data();
    if (local && !identifier.empty()) {
        namespace fs = std::filesystem;
        const fs::path dir = *local / identifier / "webview";
        std::error_code ec;
        fs::create_directories(dir, ec);
        const std::string data = dir.string(), cache = (dir / "cache").string();
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(manager);
        const std::string cookies = (dir / "cookies.sqlite").string();
        webkit_cookie_manager_set_persistent_storage(
            webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        g_object_unref(manager);
    } else {
        context = webkit_web_context_new();
    }
    register_asset_scheme(core, context);
    core.web_context = context;
    return context;
}

void connect_tls_handler(AppCore& core, WebKitWebView* view) {
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), &core);
}

} // namespace tela::detail
