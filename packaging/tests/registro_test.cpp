/*
 * Tests the uninstall entry: this install's values in order over an earlier entry, a quote in the
 * folder staying one word, and which recorded program names programa_previo accepts.
 */
#include <gtest/gtest.h>

#include "corvanil/producto.hpp"
#include "packaging/registro.hpp"

namespace corvanil::paquete {
namespace {

TEST(EntradaDesinstalacion, TheValuesInTheirOrderOverTheEarlierEntry) {
    // The earlier entry's MainBinaryName and DisplayVersion are replaced; only "Otro" survives,
    // and it moves after EstimatedSize.
    platform::SettingValues previa = {
        {"Otro", "se queda"}, {"MainBinaryName", "viejo"}, {"DisplayVersion", "0.5.0"}};
    // 32 MiB plus 1023 bytes gives 32768 KiB, and 2047 bytes gives 1, so the total is 32769.
    // Adding the bytes before dividing would give 32770.
    auto entrada = entrada_desinstalacion(previa, "/home/ana/.local/share/Corvanil",
                                          32 * 1024 * 1024 + 1023, 2047);
    const std::string programa(producto::archivo_programa), nombre(producto::nombre);
    const platform::SettingValues esperada = {
        {"MainBinaryName", programa},
        {"DisplayName", nombre},
        {"DisplayIcon", "\"/home/ana/.local/share/Corvanil/" + programa + "\""},
        {"DisplayVersion", std::string(producto::version)},
        {"Publisher", nombre},
        {"InstallLocation", "\"/home/ana/.local/share/Corvanil\""},
        {"UninstallString", "\"/home/ana/.local/share/Corvanil/uninstall\""},
        {"NoModify", "1"},
        {"NoRepair", "1"},
        {"EstimatedSize", "32769"}, // 32768 + 1: each size's fraction dropped
        {"Otro", "se queda"},
    };
    EXPECT_EQ(entrada, esperada);
}

TEST(EntradaDesinstalacion, AQuoteInTheFolderStaysOneWord) {
    auto entrada = entrada_desinstalacion({}, "/home/a\"b", 0, 0);
    // citar escapes the quote inside the folder, so the value reads back as one word.
    EXPECT_EQ(platform::setting_value(entrada, "UninstallString"), "\"/home/a\\\"b/uninstall\"");
}

TEST(ProgramaPrevio, OnlyABareFileNameThatIsNotTheUninstaller) {
    // The rows cover an accepted name with blanks, and refusals for a missing or empty value, the
    // dot names, the uninstaller, any separator, and a zero byte inside the name.
    struct Caso {
        std::optional<std::string> guardado;
        std::optional<std::string> previo;
    } casos[] = {
        {"corvanil", "corvanil"},
        {"corvanil-viejo", "corvanil-viejo"},
        {"nombre con espacios", "nombre con espacios"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"uninstall", std::nullopt},
        {"../../.bashrc", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"sub/corvanil", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& c : casos) {
        platform::SettingValues entrada;
        // A row with no stored value leaves the entry empty, as when there is no earlier install.
        if (c.guardado)
            entrada.emplace_back("MainBinaryName", *c.guardado);
        EXPECT_EQ(programa_previo(entrada), c.previo) << c.guardado.value_or("<none>");
    }
}

} // namespace
} // namespace corvanil::paquete
