#include <gtest/gtest.h>

#include "corvanil/producto.hpp"
#include "installer/config/identidad.hpp"
#include "installer/estado.hpp"
#include "platform/files.hpp"
#include "platform/program_version.hpp"

namespace {

// Each program carries its own version block where the platform keeps one: the shell the version
// the installer reports as installed (also as the package delivers it, without its debugging
// information), the setup package the product's name and version, the installer its own name,
// maker and version.
TEST(VersionProgramas, EachProgramCarriesItsVersion) {
    EXPECT_EQ(instalador::leer_version_instalada(SHELL_CORVANIL), producto::version);
    EXPECT_EQ(instalador::leer_version_instalada(SHELL_ENTREGABLE), producto::version);
    EXPECT_EQ(platform::program_version(INSTALADOR), instalador::version);
    EXPECT_EQ(INSTALADOR_VERSION, instalador::version);
    const std::pair<const char*, std::string_view> del_instalador[] = {
        {"CompanyName", "corvanil"},
        {"FileDescription", instalador::nombre_producto},
        {"FileVersion", instalador::version},
        {"ProductName", instalador::nombre_producto},
        {"ProductVersion", instalador::version},
    };
    for (const auto& [nombre, valor] : del_instalador)
        EXPECT_EQ(platform::program_version_value(INSTALADOR, nombre), valor) << nombre;
    for (const char* nombre : {"ProductName", "FileDescription"})
        EXPECT_EQ(platform::program_version_value(PAQUETE, nombre), producto::nombre) << nombre;
    for (const char* nombre : {"FileVersion", "ProductVersion"})
        EXPECT_EQ(platform::program_version_value(PAQUETE, nombre), producto::version) << nombre;
}

// The installer carries the setup package as the packaging step wrote it.
TEST(VersionProgramas, TheInstallerCarriesThePackage) {
    auto instalador = platform::read_file(INSTALADOR);
    auto paquete = platform::read_file(PAQUETE);
    ASSERT_TRUE(instalador && paquete);
    EXPECT_NE(instalador->find(*paquete), std::string::npos);
}

} // namespace
