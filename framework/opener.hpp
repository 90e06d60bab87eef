#pragma once
// Opens URLs with the system's default handler.

#include <string>
#include <string_view>

#include "framework/plugin.hpp"

namespace tela {

class OpenerPlugin final : public Plugin {
public:
    std::string name() const override { return "opener"; }
    // Starts the default handler and returns without waiting for it. Error: not an absolute URL,
    // or the handler could not be started.
    lib::Status open_url(std::string_view url);
};

} // namespace tela
