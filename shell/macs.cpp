/*
 * Turns the adapters' raw addresses into the list sent over the MAC channel. Each address is
 * reduced to lower-case hex digits and filtered, and the survivors are sorted, de-duplicated and
 * capped at max_macs.
 */
#include "shell/macs.hpp"

#include <algorithm>

#include "lib/text.hpp"
#include "platform/network_adapters.hpp"

namespace corvanil {

std::optional<std::string> normalizar_mac(std::string_view cruda) {
    std::string mac;
    for (char c : cruda)
        if (lib::hex_value(c) >= 0)
            mac += static_cast<char>(c >= 'A' && c <= 'F' ? c | 0x20 : c);
    if (mac.size() != 12 || mac == "000000000000")
        return std::nullopt;
    int primer_octeto = lib::hex_value(mac[0]) * 16 + lib::hex_value(mac[1]);
    if (primer_octeto & 0x02) // locally administered: not a burnt-in address
        return std::nullopt;
    return mac;
}

std::vector<std::string> lista_macs(const std::vector<std::string>& crudas) {
    std::vector<std::string> macs;
    for (const auto& cruda : crudas)
        if (auto mac = normalizar_mac(cruda))
            macs.push_back(std::move(*mac));
    // Sorting before the cap keeps the lowest addresses, whatever order the adapters came in.
    std::sort(macs.begin(), macs.end());
    macs.erase(std::unique(macs.begin(), macs.end()), macs.end());
    if (macs.size() > max_macs)
        macs.resize(max_macs);
    return macs;
}

void leer_macs(CanalMacs::Sender emisor) {
    auto crudas = platform::permanent_addresses();
    emisor.send(crudas ? lista_macs(*crudas) : std::vector<std::string>{});
}

} // namespace corvanil
