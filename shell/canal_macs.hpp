#pragma once

#include <string>
#include <vector>

#include "lib/channel.hpp"

namespace corvanil {

// Carries the MAC list, once, from the MAC thread to the setup hook.
using CanalMacs = lib::OneShot<std::vector<std::string>>;

} // namespace corvanil
