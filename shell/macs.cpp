#include "shell/macs.hpp"

#include <algorithm>

#include "platform/network_adapters.hpp"
#include "shell/ajustes.hpp"

namespace corvanil {

namespace {
bool es_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int valor_hex(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
} // namespace

std::optional<std::string> normalizar_mac(std::string_view cruda) {
    std::string mac;
    for (char c : cruda)
        if (es_hex(c))
            mac += static_cast<char>(c >= 'A' && c <= 'F' ? c | 0x20 : c);
    if (mac.size() != 12 || mac == "000000000000")
        return std::nullopt;
    int primer_octeto = valor_hex(mac[0]) * 16 + valor_hex(mac[1]);
    if (primer_octeto & 0x02) // locally administered: not a burnt-in address
        return std::nullopt;
    return mac;
}

std::vector<std::string> lista_macs(const std::vector<std::string>& crudas) {
    std::vector<std::string> macs;
    for (const auto& cruda : crudas)
        if (auto mac = normalizar_mac(cruda))
            macs.push_back(std::move(*mac));
    std::sort(macs.begin(), macs.end());
    macs.erase(std::unique(macs.begin(), macs.end()), macs.end());
    if (macs.size() > max_macs)
        macs.resize(max_macs);
    return macs;
}

void leer_macs(CanalMacs::Sender emisor) {
    auto crudas = platform::permanent_addresses(std::string(ajustes::carpeta_interfaces_red));
    emisor.send(crudas ? lista_macs(*crudas) : std::vector<std::string>{});
}

} // namespace corvanil
