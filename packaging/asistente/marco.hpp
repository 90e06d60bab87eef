#pragma once
// The wizard's window: a heading, one page at a time and a row of buttons; and what the steps,
// running on a worker thread, ask of the window.

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

#include "packaging/instalacion.hpp"

namespace corvanil::asistente {

struct Marco {
    GtkWidget* ventana = nullptr;
    GtkWidget* titulo = nullptr;
    GtkWidget* subtitulo = nullptr;
    GtkWidget* paginas = nullptr; // a GtkStack, one child a page
    GtkWidget* atras = nullptr;
    GtkWidget* siguiente = nullptr;
    GtkWidget* cancelar = nullptr;
    // The pages "progreso" and "error" that every wizard has.
    GtkWidget* progreso = nullptr;
    GtkWidget* barra = nullptr;
    GtkWidget* fallo = nullptr;
    // The run's exit code once the window is done; closing the window cancels.
    int codigo = 1;
    bool ocupado = false; // while steps run, the window cannot be closed
};

// A new window titled `titulo` with the pages "progreso" and "error", shown; false when there is
// no display.
bool crear_marco(Marco& marco, const std::string& titulo);

// Shows the page `nombre` with its heading.
void mostrar_pagina(Marco& marco, const char* nombre, const std::string& titulo,
                    const std::string& subtitulo);

// Ends the window's loop with the exit code.
void terminar(Marco& marco, int codigo);

// The same after a few seconds, in which a passive run shows its failure (its button still ends
// it at once).
void terminar_luego(Marco& marco, int codigo);

// Calls `accion` on the widget's signal for as long as the widget lives.
void al_pulsar(GtkWidget* widget, std::function<void()> accion, const char* senal = "clicked");

// A label that wraps, aligned to the left.
GtkWidget* parrafo(const std::string& texto);

// A page holding `hijos` one under the other.
GtkWidget* pagina(std::initializer_list<GtkWidget*> hijos);

// Runs `trabajo` on a worker thread, then `al_terminar` on the window's thread.
void en_segundo_plano(std::function<void()> trabajo, std::function<void()> al_terminar);

// A message with buttons (mnemonic labels), on the window's thread; the index of the answer, -1
// when the dialog is closed.
int preguntar(Marco& marco, GtkMessageType tipo, const std::string& texto,
              std::initializer_list<const char*> botones);

// The steps' questions, asked in the window from the worker thread; a passive run asks none and
// takes the unanswered run's answers.
class AvanceEnVentana : public paquete::Avance {
public:
    AvanceEnVentana(Marco& marco, int pasos, bool pasivo)
        : marco_(marco), pasos_(pasos), pasivo_(pasivo) {}
    void paso(std::string_view texto) override;
    bool cerrar_programa() override;
    paquete::Decision archivo_fallido(const std::filesystem::path& archivo,
                                      std::string_view error) override;

private:
    Marco& marco_;
    int pasos_;
    int hechos_ = 0;
    bool pasivo_;
};

} // namespace corvanil::asistente
