#include "platform/open_url.hpp"

#include <dlfcn.h>
#include <gio/gio.h>

#include <string>

namespace platform {

namespace {

// GIO is loaded by its name when a URL is first opened, not linked: a launch that opens none,
// as every later launch that only hands over, starts without it. Never unloaded, since it keeps
// threads of its own.
constexpr char gio_library[] = "libgio-2.0.so.0";

template <class F> F* gio_function(void* gio, const char* name) {
    return reinterpret_cast<F*>(::dlsym(gio, name));
}

} // namespace

lib::Status open_url(std::string_view url) {
    const std::string text(url);
    void* gio = ::dlopen(gio_library, RTLD_NOW | RTLD_LOCAL);
    if (gio == nullptr)
        return lib::error("cannot open " + text + ": " + ::dlerror());
    auto* launch = gio_function<decltype(g_app_info_launch_default_for_uri)>(
        gio, "g_app_info_launch_default_for_uri");
    auto* free_error = gio_function<decltype(g_error_free)>(gio, "g_error_free");
    if (launch == nullptr || free_error == nullptr)
        return lib::error("cannot open " + text + ": " + gio_library + " lacks what it needs");

    GError* error = nullptr;
    if (!launch(text.c_str(), nullptr, &error)) {
        std::string message = "cannot open " + text + ": ";
        message += error ? error->message : "no handler";
        if (error)
            free_error(error);
        return lib::error(message);
    }
    return {};
}

} // namespace platform
