#include "framework/single_instance.hpp"

#include <cstdio>
#include <filesystem>
#include <gio/gio.h>
#include <unistd.h>

#include "framework/app.hpp"
#include "framework/instance_message.hpp"
#include "platform/single_instance.hpp"

namespace tela {

struct SingleInstancePlugin::Listener {
    std::optional<App> app;
    Callback* callback = nullptr;
    platform::InstanceClaim claim;
    GSocketService* service = nullptr;
    GSocket* socket = nullptr;
};

namespace {

using Listener = SingleInstancePlugin::Listener;

// One connection of a later launch, read to its end without blocking the loop.
struct Reader {
    Listener* listener;
    GSocketConnection* connection;
    std::string data;
    char buffer[4096];
};

void read_more(Reader* reader);

void finish_reader(Reader* reader) {
    g_object_unref(reader->connection);
    delete reader;
}

void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* reader = static_cast<Reader*>(data);
    gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
    if (n < 0 || reader->data.size() + static_cast<std::size_t>(n) > instance_message_limit) {
        finish_reader(reader);
        return;
    }
    if (n > 0) {
        reader->data.append(reader->buffer, static_cast<std::size_t>(n));
        read_more(reader);
        return;
    }
    auto message = decode_instance_message(reader->data);
    if (message) {
        static const char ack = 1;
        GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(reader->connection));
        g_output_stream_write_all_async(
            out, &ack, 1, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* s, GAsyncResult* r, gpointer c) {
                g_output_stream_write_all_finish(G_OUTPUT_STREAM(s), r, nullptr, nullptr);
                g_object_unref(c);
            },
            g_object_ref(reader->connection));
    }
    Listener* listener = reader->listener;
    finish_reader(reader);
    if (message && listener->app && *listener->callback)
        (*listener->callback)(*listener->app, std::move(message->argv), std::move(message->cwd));
}

void read_more(Reader* reader) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(reader->connection));
    g_input_stream_read_async(in, reader->buffer, sizeof(reader->buffer), G_PRIORITY_DEFAULT,
                              nullptr, on_read, reader);
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
    GSocket* socket = g_socket_connection_get_socket(connection);
    // Arguments are taken only from this user's own launches.
    if (!platform::peer_is_same_user(g_socket_get_fd(socket)))
        return TRUE;
    g_socket_set_timeout(socket, 10);
    auto* reader = new Reader{
        static_cast<Listener*>(data), G_SOCKET_CONNECTION(g_object_ref(connection)), {}, {}};
    read_more(reader);
    return TRUE;
}

} // namespace

SingleInstancePlugin::SingleInstancePlugin(Callback callback) : callback_(std::move(callback)) {}

SingleInstancePlugin::~SingleInstancePlugin() = default;

lib::Status SingleInstancePlugin::setup(App& app, const lib::Json&) {
    const std::string& name = app.config().identifier;
    if (name.empty())
        return lib::error("the application has no identifier to name its instance after");
    // Without a usable instance folder (another user's, a link, something else at its paths)
    // the program still runs, alone: that is no reason to keep the user from working.
    auto paths = platform::instance_paths(name);
    if (!paths)
        return {};
    auto claim = platform::claim_instance(*paths);
    if (!claim)
        return {};

    if (!*claim) {
        // A later launch: hand over and end here, whatever the outcome.
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        const std::string message = encode_instance_message({cwd, app.args()});
        (void)platform::hand_over(paths->socket, message, 40, std::chrono::milliseconds(25),
                                  std::chrono::seconds(10));
        std::fflush(nullptr);
        ::_exit(0);
    }

    listener_ = std::make_unique<Listener>();
    listener_->app = app;
    listener_->callback = &callback_;
    listener_->claim = **claim;
    GError* error = nullptr;
    listener_->socket = g_socket_new_from_fd(listener_->claim.listen_fd, &error);
    if (!listener_->socket) {
        std::string text = error ? error->message : "unknown error";
        g_clear_error(&error);
        platform::release_instance(listener_->claim);
        return lib::error("cannot listen for later launches: " + text);
    }
    listener_->claim.listen_fd = -1; // the GSocket owns it now
    listener_->service = g_socket_service_new();
    if (!g_socket_listener_add_socket(G_SOCKET_LISTENER(listener_->service), listener_->socket,
                                      nullptr, &error)) {
        std::string text = error ? error->message : "unknown error";
        g_clear_error(&error);
        return lib::error("cannot listen for later launches: " + text);
    }
    g_signal_connect(listener_->service, "incoming", G_CALLBACK(on_incoming), listener_.get());
    g_socket_service_start(listener_->service);
    return {};
}

void SingleInstancePlugin::on_exit(App&) {
    if (!listener_)
        return;
    if (listener_->service) {
        g_socket_service_stop(listener_->service);
        g_socket_listener_close(G_SOCKET_LISTENER(listener_->service));
    }
    if (listener_->socket)
        g_socket_close(listener_->socket, nullptr);
    platform::release_instance(listener_->claim);
}

} // namespace tela
