/*
 * Builds the main window's user agent. It starts from the fixed browser string and version, then
 * adds optional tokens: CNH/ for the machine hash, CNM/ for the MAC list, and CND/1 when direct
 * printing is active.
 */
#include "shell/agente_usuario.hpp"

#include <chrono>

#include "lib/sha256.hpp"
#include "lib/text.hpp"
#include "platform/machine_id.hpp"
#include "shell/ajustes.hpp"
#include "shell/config/identidad.hpp"
#include "shell/impresion_directa.hpp"

namespace corvanil {

std::optional<std::string> huella_maquina(std::string_view guid, std::string_view prefijo) {
    // Trimming first makes a GUID read with surrounding spaces hash the same as the bare one.
    std::string_view recortado = lib::trim_white_space(guid);
    if (recortado.size() < 16)
        return std::nullopt;
    std::string entrada(prefijo);
    entrada += recortado;
    auto digest = lib::sha256(entrada);
    // Only the first 16 of the digest's 32 bytes are kept, giving 32 hex digits.
    return lib::hex_lower(std::string_view(reinterpret_cast<const char*>(digest.data()), 16));
}

std::string componer_agente_usuario(const FuentesAgente& fuentes, std::string_view prefijo) {
    std::string ua(cadena_navegador);
    ua += " CorvanilEscritorio/";
    ua += version;
    if (fuentes.guid)
        if (auto huella = huella_maquina(*fuentes.guid, prefijo))
            ua += " CNH/" + *huella;
    if (fuentes.macs && !fuentes.macs->empty()) {
        ua += " CNM/";
        // Entries are joined with ".": {"a","b"} becomes " CNM/a.b". An empty list adds no token.
        for (std::size_t i = 0; i < fuentes.macs->size(); ++i)
            ua += (i ? "." : "") + (*fuentes.macs)[i];
    }
    if (fuentes.impresion_directa)
        ua += " CND/1";
    return ua;
}

std::string agente_usuario(CanalMacs::Receiver receptor) {
    FuentesAgente fuentes;
    fuentes.guid = platform::machine_id();
    // The deadline is fixed before waiting; a list already sent is taken at once.
    fuentes.macs =
        receptor.receive_until(std::chrono::steady_clock::now() + std::chrono::seconds(4));
    // The receiver is released right after the wait.
    receptor.release();
    fuentes.impresion_directa = impresion_directa_activa();
    return componer_agente_usuario(fuentes, ajustes::prefijo_huella);
}

} // namespace corvanil
