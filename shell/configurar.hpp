#pragma once

#include "lib/result.hpp"
#include "shell/canal_macs.hpp"

namespace tela {
class App;
}

namespace corvanil {

// The setup hook: runs once on the main thread once the event loop runs, and builds the window
// "main" on the web application with the device's user agent.
lib::Status configurar(tela::App& app, CanalMacs::Receiver macs);

} // namespace corvanil
