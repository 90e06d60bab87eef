#include "installer/comando_instalar.hpp"

#include <atomic>
#include <memory>

namespace instalador {

namespace {

// Whether an install is under way, kept by the application for its whole life.
struct EnCurso {
    std::atomic<bool> activa{false};
};

} // namespace

void comando_instalar(tela::App& app, tela::Responder respuesta,
                      std::function<lib::Status()> instalacion) {
    app.manage_new<EnCurso>();
    EnCurso* en_curso = app.state<EnCurso>();
    if (en_curso->activa.exchange(true)) {
        respuesta.reject(std::string(ya_en_curso));
        return;
    }
    tela::Runtime& runtime = app.runtime();
    runtime.spawn([&runtime, en_curso, respuesta = std::move(respuesta),
                   instalacion = std::move(instalacion)] {
        runtime.spawn_blocking(instalacion)
            .then([en_curso, respuesta](lib::Result<lib::Status> resultado) {
                // Free before the answer, so that a retry the answer prompts is not refused.
                en_curso->activa = false;
                if (!resultado)
                    respuesta.reject(resultado.error().message);
                else if (!resultado->ok())
                    respuesta.reject(resultado->error().message);
                else
                    respuesta.resolve(nullptr);
            });
    });
}

} // namespace instalador
