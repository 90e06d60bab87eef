#pragma once
// Permanent hardware addresses of the network adapters that have a device behind them
// (physical adapters, as opposed to loopback, bridges, tunnels and other virtual interfaces).

#include <string>
#include <vector>

#include "lib/result.hpp"

namespace platform {

// Raw addresses as "aa:bb:cc:dd:ee:ff", by interface name. An adapter without a permanent
// address is skipped; one that cannot be read makes the whole listing an error.
// `sysfs_net` is the folder of the interfaces (normally /sys/class/net).
lib::Result<std::vector<std::string>>
permanent_addresses(const std::string& sysfs_net = "/sys/class/net");

} // namespace platform
