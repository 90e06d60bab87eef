#include "framework/dialogs.hpp"

namespace tela {

DialogContent dialog_content(DialogKind kind, std::string_view window_title,
                             std::string_view message, std::string_view default_text) {
    DialogContent d;
    d.title = window_title;
    d.text = message;
    d.accept = "Aceptar";
    switch (kind) {
    case DialogKind::Alert:
        break;
    case DialogKind::Confirm:
        d.cancel = "Cancelar";
        break;
    case DialogKind::Prompt:
        d.cancel = "Cancelar";
        d.entry = default_text;
        break;
    case DialogKind::LeavePage:
        d.text = "¿Quieres salir de esta página? Es posible que no se guarden los cambios que "
                 "hiciste.";
        d.cancel = "Cancelar";
        break;
    }
    return d;
}

} // namespace tela
