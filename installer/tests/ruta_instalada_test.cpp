/*
 * Tests how ruta_instalada picks the installed program's path from the environment or from a
 * recorded install folder. It also tests how hay_entrada decides that an entry exists and how
 * unir_ruta_windows joins Windows path pieces. Each environment test owns a prueba::Entorno, so
 * its variable changes are undone when it ends.
 */
#include "installer/ruta_instalada.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "corvanil/producto.hpp"
#include "installer/tests/entorno_prueba.hpp"
#include "platform/install_record.hpp"

namespace instalador {
namespace {

namespace fs = std::filesystem;

TEST(RutaInstalada, FolderOfTheLocalApplicationDataAndItsFallbacks) {
    prueba::Entorno entorno;
    const fs::path programa = fs::path(producto::nombre) / producto::archivo_programa;
    // By default the path is the product folder under LOCALAPPDATA, ending in the program file.
    EXPECT_EQ(ruta_instalada(), entorno.raiz / "local" / programa);

    // An empty or relative LOCALAPPDATA is ignored. Since Entorno left XDG_DATA_HOME unset, the
    // path falls back to .local/share under HOME.
    for (const char* inutil : {"", "relativa"}) { // as if unset
        entorno.poner("LOCALAPPDATA", inutil);
        EXPECT_EQ(ruta_instalada(), entorno.raiz / "home/.local/share" / programa) << inutil;
    }

    entorno.quitar("LOCALAPPDATA");
    // XDG_DATA_HOME is used only once LOCALAPPDATA is gone.
    entorno.poner("XDG_DATA_HOME", "/datos");
    EXPECT_EQ(ruta_instalada(), "/datos" / programa);

    entorno.quitar("XDG_DATA_HOME");
    EXPECT_EQ(ruta_instalada(), entorno.raiz / "home/.local/share" / programa);

    entorno.quitar("HOME");
    // With neither LOCALAPPDATA nor HOME there is nothing to fall back on, and no path.
    EXPECT_EQ(ruta_instalada(), std::nullopt);
}

// The folder the setup installs to, where an earlier install recorded another one.
TEST(RutaInstalada, FolderRecordedByAnEarlierInstall) {
    prueba::Entorno entorno;
    ASSERT_TRUE(platform::record_install_folder(producto::nombre, entorno.raiz / "otra"));
    // A recorded folder wins over the variables and needs none of them, as the next lines show.
    EXPECT_EQ(ruta_instalada(), entorno.raiz / "otra" / producto::archivo_programa);
    entorno.quitar("LOCALAPPDATA");
    entorno.quitar("HOME");
    EXPECT_EQ(ruta_instalada(), entorno.raiz / "otra" / producto::archivo_programa);
}

TEST(RutaInstalada, AnEntryOfAnyKindCountsLinksFollowed) {
    prueba::Entorno entorno;
    const fs::path r = entorno.raiz;
    std::ofstream(r / "archivo") << "x";
    fs::create_directory(r / "carpeta");
    fs::create_symlink(r / "archivo", r / "enlace");
    fs::create_symlink(r / "falta", r / "roto");
    EXPECT_TRUE(hay_entrada(r / "archivo"));
    EXPECT_TRUE(hay_entrada(r / "carpeta"));
    EXPECT_TRUE(hay_entrada(r / "enlace"));
    // The link is followed to a missing target, so it counts as absent.
    EXPECT_FALSE(hay_entrada(r / "roto"));
    EXPECT_FALSE(hay_entrada(r / "falta"));
    // A path below a regular file is not an entry.
    EXPECT_FALSE(hay_entrada(r / "archivo" / "debajo"));
}

TEST(RutaInstalada, WindowsPathJoining) {
    // A backslash is added unless the base is empty or already ends in a slash or backslash. One
    // more exception is a base that is a single ASCII letter and a colon: that stays
    // drive-relative, so "C:" gives "C:Corvanil". "1:" and "CC:" are not drive letters and get the
    // separator.
    const std::pair<std::u16string, std::u16string> casos[] = {
        {u"C:\\Users\\usuario\\AppData\\Local",
         u"C:\\Users\\usuario\\AppData\\Local\\Corvanil\\corvanil.exe"},
        {u"C:\\Users\\usuario\\AppData\\Local\\",
         u"C:\\Users\\usuario\\AppData\\Local\\Corvanil\\corvanil.exe"},
        {u"C:/Datos/", u"C:/Datos/Corvanil\\corvanil.exe"},
        {u"", u"Corvanil\\corvanil.exe"},
        {u"C:", u"C:Corvanil\\corvanil.exe"},
        {u"z:", u"z:Corvanil\\corvanil.exe"},
        {u"1:", u"1:\\Corvanil\\corvanil.exe"},
        {u"CC:", u"CC:\\Corvanil\\corvanil.exe"},
        {u"C:\\", u"C:\\Corvanil\\corvanil.exe"},
        {u"\xD800x", u"\xD800x\\Corvanil\\corvanil.exe"}, // kept as it is
    };
    // Two joins in a row build the product folder and then the program file below it.
    for (const auto& [local, esperada] : casos)
        EXPECT_EQ(unir_ruta_windows(unir_ruta_windows(local, u"Corvanil"), u"corvanil.exe"),
                  esperada);
}

} // namespace
} // namespace instalador
