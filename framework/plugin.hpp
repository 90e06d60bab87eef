#pragma once
// A plug-in: set up when the application is built, it may serve the page commands
// "plugin:<name>|<command>" that the grants admit.

#include <string>
#include <string_view>

#include "lib/json.hpp"
#include "lib/result.hpp"

namespace tela {

class App;
struct Invoke;

class Plugin {
public:
    virtual ~Plugin() = default;

    virtual std::string name() const = 0;

    // Runs on the main thread while the application is built, in the order the plug-ins were
    // added; `settings` is the plug-in's entry of Config::plugins (null when absent). An error
    // fails the build.
    virtual lib::Status setup(App& app, const lib::Json& settings);

    // An admitted command of this plug-in, on the main thread. False when it has no such
    // command: the call is then rejected with "Command <name> not found".
    virtual bool command(std::string_view command, Invoke& call);

    // On the main thread when the application ends (exit or restart), before a restart starts
    // the new process.
    virtual void on_exit(App& app);
};

} // namespace tela
