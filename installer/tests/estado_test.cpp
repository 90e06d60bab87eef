/*
 * Tests the installed-state probe from its parts up: the JSON text of a state record, the clean-up
 * of a program's version output, and the PowerShell arguments that read a Windows file's product
 * version. It then tests estado_actual against real entries at the install location. The
 * EstadoInstalado fixture builds a fresh prueba::Entorno and then asks ruta_instalada for the path
 * inside it. So every probe looks only inside that throw-away home.
 */
#include "installer/estado.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "corvanil/producto.hpp"
#include "installer/ruta_instalada.hpp"
#include "installer/tests/entorno_prueba.hpp"
#include "platform/install_record.hpp"
#include "platform/tests/program_file.hpp"

namespace instalador {
namespace {

namespace fs = std::filesystem;
using platform::test_support::program_with_version_values;

// instalada and version_instalada are pasted in as raw JSON, so callers pass literals such as
// "false", "null" or an already quoted string.
std::string esperado(std::string_view instalada, std::string_view version_instalada) {
    return R"({"version":")" + std::string(producto::version) + R"(","instalada":)" +
           std::string(instalada) + R"(,"version_instalada":)" + std::string(version_instalada) +
           "}";
}

TEST(Estado, RecordAsCompactJsonInItsOrder) {
    EXPECT_EQ(estado_json({"2.0.0", true, "1.9.3"}),
              R"({"version":"2.0.0","instalada":true,"version_instalada":"1.9.3"})");
    EXPECT_EQ(estado_json({"2.0.0", false, std::nullopt}),
              R"({"version":"2.0.0","instalada":false,"version_instalada":null})");
    EXPECT_EQ(estado_json({"1", true, "a\"b\\c\b\t\n\f\r\x01\x1f\x7f\u00e1\uFFFD"}),
              R"({"version":"1","instalada":true,"version_instalada":)"
              R"("a\"b\\c\b\t\n\f\r\u0001\u001f)"
              "\x7f\u00e1\uFFFD\"}");
}

TEST(Estado, VersionAsTheProgramCarriesIt) {
    // Surrounding whitespace is trimmed, Unicode spaces included. A byte that is not valid UTF-8
    // becomes U+FFFD, even a lone lead byte such as \xc3. Output that is empty after trimming
    // gives nullopt.
    const std::pair<std::string, std::optional<std::string>> casos[] = {
        {"1.9.3", "1.9.3"},
        {"  1.9.3\r\n", "1.9.3"},
        {"\u00a0\u30000.7.0-beta\u2029", "0.7.0-beta"}, // every White_Space character
        {"0.\xff.1", "0.\uFFFD.1"},
        {"\xc3", "\uFFFD"},
        {"", std::nullopt},
        {" \t\r\n ", std::nullopt},
    };
    for (const auto& [bytes, version] : casos)
        EXPECT_EQ(version_de_salida(bytes), version) << bytes;
}

TEST(Estado, PowerShellScriptDoublesEverySingleQuote) {
    auto guion = [](std::u16string_view ruta) { return argumentos_powershell(ruta); };
    // The path sits inside single quotes in the -Command script, so the quotes are the only thing
    // inside it that needs escaping.
    EXPECT_EQ(guion(u"C:\\Users\\usuario\\AppData\\Local\\Corvanil\\corvanil.exe"),
              (std::vector<std::string>{
                  "-NoProfile", "-Command",
                  "(Get-Item 'C:\\Users\\usuario\\AppData\\Local\\Corvanil\\corvanil.exe')"
                  ".VersionInfo.ProductVersion"}));
    // The typographic single quotes U+2018, U+2019, U+201A and U+201B are doubled just like the
    // ASCII one, while double quotes and backquotes are not. An unpaired surrogate becomes U+FFFD
    // before the quote check, which is why \xDC00' gives U+FFFD followed by two quotes.
    const std::pair<std::u16string, std::string> casos[] = {
        {u"C:\\Users\\caja'1\\x", "C:\\Users\\caja''1\\x"},
        {u"a\u2019b", "a\u2019\u2019b"},
        {u"\u2018\u201a\u201b", "\u2018\u2018\u201a\u201a\u201b\u201b"},
        {u"''", "''''"},
        {u"\u201c\"`", "\u201c\"`"}, // double quotes and backquotes stay
        {u"a\xD800"
         u"b",
         "a\uFFFDb"}, // an unpaired surrogate
        {u"\xDC00'", "\uFFFD''"},
        {u"\U0001F600", "\U0001F600"}, // a pair stays one character
    };
    // Element 2 is the script that follows -Command.
    for (const auto& [ruta, citada] : casos)
        EXPECT_EQ(guion(ruta)[2], "(Get-Item '" + citada + "').VersionInfo.ProductVersion");
}

class EstadoInstalado : public ::testing::Test {
protected:
    prueba::Entorno entorno;
    // entorno is declared first, so its variables are already set when ruta_instalada runs. That
    // call has a value there because HOME points into the throw-away home.
    fs::path ruta = *ruta_instalada();
    // The parent folder must exist for programa to be able to create the file.
    void SetUp() override { fs::create_directories(ruta.parent_path()); }
    // Written in binary so the exact bytes land on disk, replacing whatever the previous case
    // wrote.
    void programa(const std::string& bytes) { std::ofstream(ruta, std::ios::binary) << bytes; }
};

TEST_F(EstadoInstalado, NothingInstalled) {
    EXPECT_EQ(estado_json(estado_actual()), esperado("false", "null"));
    // Without LOCALAPPDATA and HOME there is no install location at all, and the state is still
    // false with null.
    entorno.quitar("LOCALAPPDATA");
    entorno.quitar("HOME");
    EXPECT_EQ(estado_json(estado_actual()), esperado("false", "null"));
}

TEST_F(EstadoInstalado, TheStandInShellWithItsVersion) {
    // This program file carries the product's own version, so the probe reports producto::version.
    fs::copy_file(PROGRAMA_FALSO, ruta);
    EXPECT_EQ(estado_json(estado_actual()),
              esperado("true", "\"" + std::string(producto::version) + "\""));
}

TEST_F(EstadoInstalado, WhatCarriesNoReadableVersion) {
    const std::pair<const char*, std::string> casos[] = {
        {"text", "no soy un programa"},
        {"blank version", program_with_version_values("ProductVersion= \r\n")},
        {"empty version", program_with_version_values("ProductVersion=")},
    };
    // Each case overwrites the same file: installed, but with no version that can be read.
    for (const auto& [nombre, bytes] : casos) {
        programa(bytes);
        EXPECT_EQ(estado_json(estado_actual()), esperado("true", "null")) << nombre;
    }
    // The leading space and the newline are trimmed, and the invalid byte is reported as U+FFFD.
    programa(program_with_version_values("ProductVersion= 0.5.\xff\n"));
    EXPECT_EQ(estado_json(estado_actual()), esperado("true", "\"0.5.\uFFFD\""));
}

// Something that is not a regular file is installed but has no version, and is never waited on.
TEST_F(EstadoInstalado, FolderFifoAndDevice) {
    fs::create_directory(ruta);
    EXPECT_EQ(estado_json(estado_actual()), esperado("true", "null"));
    fs::remove(ruta);
    ASSERT_EQ(::mkfifo(ruta.c_str(), 0600), 0);
    EXPECT_EQ(estado_json(estado_actual()), esperado("true", "null"));
    fs::remove(ruta);
    // /dev/zero never runs out of bytes, so a probe that tried to read it as a program would not
    // return.
    fs::create_symlink("/dev/zero", ruta);
    EXPECT_EQ(estado_json(estado_actual()), esperado("true", "null"));
    fs::remove(ruta);
    // A link to nothing counts as not installed, because links are followed.
    fs::create_symlink(entorno.raiz / "falta", ruta);
    EXPECT_EQ(estado_json(estado_actual()), esperado("false", "null"));
}

// The probe looks where the setup installs: the recorded folder, not the default one.
TEST_F(EstadoInstalado, FolderRecordedByAnEarlierInstall) {
    fs::copy_file(PROGRAMA_FALSO, ruta);
    // The recorded folder replaces the default one. The program copied to the default path is
    // ignored, and the state is false until the recorded folder holds the file.
    ASSERT_TRUE(platform::record_install_folder(producto::nombre, entorno.raiz / "otra"));
    EXPECT_EQ(estado_json(estado_actual()), esperado("false", "null"));
    fs::create_directory(entorno.raiz / "otra");
    fs::copy_file(PROGRAMA_FALSO, entorno.raiz / "otra" / producto::archivo_programa);
    EXPECT_EQ(estado_json(estado_actual()),
              esperado("true", "\"" + std::string(producto::version) + "\""));
}

} // namespace
} // namespace instalador
