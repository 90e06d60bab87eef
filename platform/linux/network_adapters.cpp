#include "platform/network_adapters.hpp"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/linux/machine_facts.hpp"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> read_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

std::string format_octets(const unsigned char* bytes, std::size_t n) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? ":%02x" : "%02x", bytes[i]);
        out += buf;
    }
    return out;
}

// The address burnt into the adapter, as the driver reports it.
std::optional<std::string> ethtool_permanent(const std::string& name) {
    if (name.size() >= IFNAMSIZ)
        return std::nullopt;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // The request is a header followed by room for the address.
    constexpr std::size_t room = 32;
    alignas(ethtool_perm_addr) unsigned char buffer[sizeof(ethtool_perm_addr) + room] = {};
    auto* req = reinterpret_cast<ethtool_perm_addr*>(buffer);
    req->cmd = ETHTOOL_GPERMADDR;
    req->size = room;
    ifreq ifr{};
    std::memcpy(ifr.ifr_name, name.c_str(), name.size());
    ifr.ifr_data = reinterpret_cast<char*>(buffer);
    int rc = ::ioctl(fd, SIOCETHTOOL, &ifr);
    ::close(fd);
    if (rc != 0 || req->size == 0 || req->size > room)
        return std::nullopt;
    const unsigned char* bytes = buffer + sizeof(ethtool_perm_addr);
    if (std::all_of(bytes, bytes + req->size, [](unsigned char b) { return b == 0; }))
        return std::nullopt;
    return format_octets(bytes, req->size);
}

} // namespace

lib::Result<std::vector<std::string>> permanent_addresses() {
    const std::string sysfs_net = detail::machine_fact("/sys/class/net").string();
    std::error_code ec;
    fs::directory_iterator it(sysfs_net, ec);
    if (ec)
        return lib::error("cannot list " + sysfs_net + ": " + ec.message());
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return lib::error("cannot list " + sysfs_net + ": " + ec.message());
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());

    std::vector<std::string> out;
    for (const auto& name : names) {
        fs::path dir = fs::path(sysfs_net) / name;
        if (!fs::exists(dir / "device", ec))
            continue; // no hardware behind it
        if (auto perm = ethtool_permanent(name)) {
            out.push_back(*perm);
            continue;
        }
        // Without the driver's answer, the current address is the permanent one only when the
        // kernel says it was not randomised or set by hand. An adapter that cannot be read
        // spoils the whole listing, as a half-read list would not be stable between runs.
        auto assign = read_line(dir / "addr_assign_type");
        if (!assign)
            return lib::error("cannot read " + (dir / "addr_assign_type").string());
        if (*assign != "0")
            continue;
        auto addr = read_line(dir / "address");
        if (!addr)
            return lib::error("cannot read " + (dir / "address").string());
        out.push_back(*addr);
    }
    return out;
}

} // namespace platform
