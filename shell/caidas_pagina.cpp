/*
 * Decides what to do each time the page process of the window "main" ends. A pure counter keeps
 * the recent end times and chooses between reloading the page and showing a notice. The handler
 * reads the clock, asks the counter and then either reloads or shows a notice whose button
 * reloads.
 */
#include "shell/caidas_pagina.hpp"

#include <algorithm>
#include <string>

#include "framework/app.hpp"
#include "shell/enlace_profundo.hpp"

namespace corvanil {

TrasCaida tras_caida(std::vector<Instante>& caidas, Instante ahora) {
    // Drops every end that is a full minute old or older, then counts the new one. Ends at 0 s, 10
    // s and 20 s reload, and a fourth at 30 s warns; at 70 s the ends at 0 s and 10 s are dropped
    // and 3 remain, so the page reloads.
    std::erase_if(caidas, [ahora](Instante t) { return ahora - t >= std::chrono::minutes(1); });
    caidas.push_back(ahora);
    return caidas.size() > 3 ? TrasCaida::Avisar : TrasCaida::Recargar;
}

void al_caer_pagina(tela::App& app, std::vector<Instante>& caidas) {
    auto ventana = ventana_principal(app);
    // With no window there is nothing to reload, and this end is not counted.
    if (!ventana)
        return;
    if (tras_caida(caidas, std::chrono::steady_clock::now()) == TrasCaida::Recargar) {
        (void)ventana->reload();
        return;
    }
    (void)ventana->show_notice(std::string(aviso_caida), std::string(boton_reintentar),
                               [app]() mutable {
                                   // Looks the window up again on click, because it may be gone by
                                   // then; the retry does not add to the count.
                                   if (auto otra = ventana_principal(app))
                                       (void)otra->reload();
                               });
}

} // namespace corvanil
