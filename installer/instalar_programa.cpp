#include "installer/instalar_programa.hpp"

#include <optional>

#include "corvanil/producto.hpp"
#include "installer/ajustes.hpp"
#include "installer/ruta_instalada.hpp"
#include "platform/end_processes.hpp"
#include "platform/exclusive_lock.hpp"
#include "platform/files.hpp"
#include "platform/private_folder.hpp"
#include "platform/run_to_exit.hpp"

namespace instalador {

namespace {

constexpr std::string_view preparar = "No se pudo preparar la instalación: ";
constexpr std::string_view ejecutar = "No se pudo ejecutar la instalación: ";

} // namespace

std::string nombre_archivo_setup() {
    return std::string(producto::archivo_programa) + "-setup-" + std::string(producto::version) +
           ".exe";
}

std::string mensaje_codigo(std::uint32_t codigo) {
    return "La instalación terminó con el código " +
           std::to_string(static_cast<std::int32_t>(codigo));
}

std::vector<std::string> argumentos_taskkill(std::string_view imagen) {
    return {"/IM", std::string(imagen), "/F"};
}

lib::Status instalar(const Instalacion& instalacion) {
    // Other users share the temporary-files folder: the setup goes in this user's own folder
    // there, so that nobody can plant a link or a program where it is written and run.
    auto carpeta = platform::private_temp_folder();
    if (!carpeta)
        return lib::error(std::string(preparar) + carpeta.error().message);
    // Every installer of this user finds the same folder: one of them at a time writes, runs and
    // deletes the one setup file there.
    auto turno = platform::try_exclusive_lock(carpeta->entry(producto::candado_instalacion));
    if (!turno)
        return lib::error(std::string(preparar) + turno.error().message);
    if (!*turno)
        return lib::error(std::string(ya_en_curso));
    // Written and run in the folder as it was checked, whatever its path leads to meanwhile.
    const auto setup = carpeta->entry(nombre_archivo_setup());
    if (auto escrito = platform::write_new_file(setup, instalacion.paquete, 0700); !escrito)
        return lib::error(std::string(preparar) + escrito.error().message);

    (void)platform::end_processes_by_image(instalacion.imagen_shell);

    // The setup holds the turn too: when this installer ends first (closed, killed), the next
    // install waits all the same until the setup has ended.
    auto codigo = platform::run_to_exit(setup, {"/S"}, **turno);
    (void)platform::delete_file(setup);
    if (!codigo)
        return lib::error(std::string(ejecutar) + codigo.error().message);
    if (*codigo != 0)
        return lib::error(mensaje_codigo(static_cast<std::uint32_t>(*codigo)));
    if (!programa_instalado())
        return lib::error(mensaje_codigo(0));
    return {};
}

lib::Status instalar_programa() {
    return instalar({ajustes::paquete(), ajustes::imagen_shell});
}

} // namespace instalador
