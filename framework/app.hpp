#pragma once
// The running application: a cheap, copyable handle.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/config.hpp"
#include "framework/context.hpp"
#include "framework/plugin.hpp"
#include "framework/responder.hpp"
#include "framework/tasks.hpp"
#include "framework/window.hpp"
#include "lib/json.hpp"

namespace tela {

// An application-level event; the payload is JSON text.
struct Event {
    std::string name;
    std::string payload;
};

// What the event loop reports to the callback given to App::run.
struct RunEvent {
    enum class Kind {
        Ready, // the loop runs: configured windows are made and the setup hook has run
        Exit,  // the loop has ended; the process ends with `exit_code` (or restarts)
    };
    Kind kind = Kind::Ready;
    int exit_code = 0;
};

class App {
public:
    explicit App(std::shared_ptr<detail::AppCore> core);

    // Runs the event loop on the main thread until the application ends, then ends the process.
    [[noreturn]] void run(std::function<void(const RunEvent&)> on_event = {});

    // Typed state, one value per type, any thread; the first registration is kept (false when
    // one is already there). The pointer stays valid for the life of the application.
    template <class T> bool manage(T value) {
        return manage_erased(typeid(T), std::make_shared<T>(std::move(value)));
    }
    // For types that cannot be moved (those holding a mutex): the value is made in place.
    template <class T, class... Args> bool manage_new(Args&&... args) {
        return manage_erased(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
    }
    template <class T> T* state() const { return static_cast<T*>(state_erased(typeid(T))); }

    // A plug-in by type; nullptr when absent.
    template <class P> P* plugin() const {
        for (Plugin* p : plugins())
            if (auto* found = dynamic_cast<P*>(p))
                return found;
        return nullptr;
    }
    std::vector<Plugin*> plugins() const;

    // Any thread: the window with this label, if it exists now.
    std::optional<Window> window(std::string_view label) const;

    // Application-level events. Handlers run on the main thread; an emit reaches the handlers
    // registered when it is made.
    void listen(std::string event, std::function<void(const Event&)> handler);
    void emit(std::string event, const lib::Json& payload);

    // Any thread: runs `fn` on the main thread, in the order posted.
    void run_on_main(std::function<void()> fn);

    // Any thread: asks the event loop to end; the process then exits with `code`.
    void exit(int code);
    // Any thread: ends the event loop, releases what the plug-ins hold (the single-instance
    // claim), starts the program again with the same arguments and ends this process. From
    // another thread the calling thread waits for good.
    [[noreturn]] void restart();

    const Config& config() const;
    const PackageInfo& package_info() const;
    const std::vector<std::string>& args() const; // the command line, program first
    Runtime& runtime() const;

    const std::shared_ptr<detail::AppCore>& core() const { return core_; }

private:
    bool manage_erased(std::type_index type, std::shared_ptr<void> value);
    void* state_erased(std::type_index type) const;
    std::shared_ptr<detail::AppCore> core_;
};

// One page call handed to a command handler or a plug-in.
struct Invoke {
    std::string name;
    lib::Json args;
    std::string window_label, webview_label;
    App app;
    Responder responder;
};

// True when it took the call (and answers it, now or later); false leaves it unanswered, and
// the framework rejects it with "Command <name> not found".
using CommandHandler = std::function<bool(Invoke&)>;

} // namespace tela
