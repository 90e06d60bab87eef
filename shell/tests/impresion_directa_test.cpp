/*
 * Checks the direct-printing switch, a file named impresion-directa in the local data folder that
 * prueba::CarpetaLocal points at. The switch reads as on whenever anything exists at that path,
 * whatever it holds. guardar_impresion_directa takes the optional path from
 * ruta_impresion_directa, so with no local folder there is nothing to read or write.
 */
#include <gtest/gtest.h>

#include "shell/impresion_directa.hpp"
#include "shell/tests/carpeta_temporal.hpp"

namespace corvanil {
namespace {
namespace fs = std::filesystem;

TEST(ImpresionDirecta, PathAndPresence) {
    prueba::CarpetaLocal local;
    EXPECT_EQ(ruta_impresion_directa(), local.datos() / "impresion-directa");
    EXPECT_FALSE(impresion_directa_activa());
    // CarpetaLocal does not create the data folder itself, so the test makes it before writing the
    // flag.
    fs::create_directories(local.datos());
    { std::ofstream(local.datos() / "impresion-directa") << "cualquier cosa"; }
    EXPECT_TRUE(impresion_directa_activa());
}

TEST(ImpresionDirecta, SwitchingOnCreatesFolderAndEmptyFile) {
    prueba::CarpetaLocal local;
    guardar_impresion_directa(ruta_impresion_directa(), true);
    const auto bandera = local.datos() / "impresion-directa";
    // ASSERT, not EXPECT: fs::file_size on a missing file would throw instead of failing cleanly.
    ASSERT_TRUE(fs::is_regular_file(bandera));
    EXPECT_EQ(fs::file_size(bandera), 0u);
    // On again truncates.
    { std::ofstream(bandera) << "x"; }
    // Switching on over a file that has content cuts it back to zero bytes.
    guardar_impresion_directa(ruta_impresion_directa(), true);
    EXPECT_EQ(fs::file_size(bandera), 0u);
    guardar_impresion_directa(ruta_impresion_directa(), false);
    EXPECT_FALSE(fs::exists(bandera));
    EXPECT_FALSE(impresion_directa_activa());
    guardar_impresion_directa(ruta_impresion_directa(), false); // off while off: nothing happens
    EXPECT_FALSE(fs::exists(bandera));
}

TEST(ImpresionDirecta, AFolderReadsAsOnAndIsNotRemoved) {
    prueba::CarpetaLocal local;
    fs::create_directories(local.datos() / "impresion-directa");
    EXPECT_TRUE(impresion_directa_activa());
    // Switching off removes only a regular file, so a folder at the path stays and still reads as
    // on.
    guardar_impresion_directa(ruta_impresion_directa(), false);
    EXPECT_TRUE(fs::is_directory(local.datos() / "impresion-directa"));
    EXPECT_TRUE(impresion_directa_activa());
}

TEST(ImpresionDirecta, NoLocalFolderMeansOff) {
    prueba::SinCarpetaLocal sin_carpeta;
    EXPECT_EQ(ruta_impresion_directa(), std::nullopt);
    EXPECT_FALSE(impresion_directa_activa());
    // The path is nullopt here, so guardar_impresion_directa has no target and must not create
    // anything.
    guardar_impresion_directa(ruta_impresion_directa(), true); // nothing to write to
    EXPECT_TRUE(sin_carpeta.nada_creado());
    EXPECT_FALSE(impresion_directa_activa());
}

} // namespace
} // namespace corvanil
