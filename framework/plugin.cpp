/*
 * Default plug-in hooks: setup succeeds, no commands, and exit does nothing.
 */
#include "framework/plugin.hpp"

namespace tela {

lib::Status Plugin::setup(App&, const lib::Json&) {
    return {};
}

bool Plugin::command(std::string_view, Invoke&) {
    return false;
}

void Plugin::on_exit(App&) {}

} // namespace tela
