#include <gtest/gtest.h>

#include "corvanil/producto.hpp"
#include "installer/config/identidad.hpp"
#include "installer/estado.hpp"
#include "platform/program_version.hpp"

namespace {

// Each program carries its own version where the platform keeps one: the shell the version the
// installer reports as installed, the installer its own.
TEST(VersionProgramas, EachProgramCarriesItsVersion) {
    EXPECT_EQ(instalador::leer_version_instalada(SHELL_CORVANIL), producto::version);
    EXPECT_EQ(platform::program_version(INSTALADOR), instalador::version);
    EXPECT_EQ(INSTALADOR_VERSION, instalador::version);
}

} // namespace
