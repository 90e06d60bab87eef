#pragma once
// Permanent hardware addresses of the network adapters that have a device behind them
// (physical adapters, as opposed to loopback, bridges, tunnels and other virtual interfaces).

#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform {

// Raw addresses as "aa:bb:cc:dd:ee:ff", in the order of the adapters' names. An adapter without a
// permanent address is skipped; one that cannot be read makes the whole listing an error.
lib::Result<std::vector<std::string>> permanent_addresses();

} // namespace platform
