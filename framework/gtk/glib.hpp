#pragma once
// Owning what GLib, GTK and WebKit hand out, and their errors as ours.

#include <glib-object.h>
#include <memory>
#include <string_view>
#include <utility>

#include "lib/result.hpp"

namespace tela::gtk {

// How an owned kind is let go: a GObject by default; another kind names its own function
// (before it is first owned).
template <class T> struct Release {
    void operator()(T* object) const { g_object_unref(object); }
};
template <> struct Release<char> {
    void operator()(char* text) const { g_free(text); }
};
template <> struct Release<GError> {
    void operator()(GError* error) const { g_error_free(error); }
};
template <> struct Release<GBytes> {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
template <> struct Release<GMainLoop> {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};
template <> struct Release<GUri> {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// Holds one reference (or one allocation) and lets it go when dropped.
template <class T> class Owned {
public:
    Owned() = default;
    explicit Owned(T* object) : p_(object) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.p_, nullptr));
        return *this;
    }
    ~Owned() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* release() { return std::exchange(p_, nullptr); }
    void reset(T* object = nullptr) {
        if (T* old = std::exchange(p_, object))
            Release<T>{}(old);
    }
    // For a GLib out-parameter: what was held goes, what the call gives is held.
    T** out() {
        reset();
        return &p_;
    }

private:
    T* p_ = nullptr;
};

// Connects `callback` to `signal` of `instance`, with `data` as its last argument for as long as
// the connection lasts; the connection's handler id.
template <class T>
gulong connect_owning(gpointer instance, const char* signal, GCallback callback,
                      std::unique_ptr<T> data, GConnectFlags flags = GConnectFlags(0)) {
    return g_signal_connect_data(
        instance, signal, callback, data.release(),
        [](gpointer p, GClosure*) { delete static_cast<T*>(p); }, flags);
}

// "<context>: <GLib's message>", or "<context>: <otherwise>" when the call gave no error.
lib::Error glib_error(std::string_view context, const Owned<GError>& error,
                      std::string_view otherwise = "unknown error");

} // namespace tela::gtk
