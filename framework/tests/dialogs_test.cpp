#include "framework/dialogs.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(DialogContent, SpanishButtonsUnderTheWindowsTitle) {
    using K = DialogKind;
    using S = std::optional<std::string>;
    const std::string leave = "¿Quieres salir de esta página? Es posible que no se guarden los "
                              "cambios que hiciste.";
    struct Case {
        DialogKind kind;
        std::string text;
        S cancel, entry;
    } cases[] = {
        {K::Alert, "Hola \"mundo\"", std::nullopt, std::nullopt},
        {K::Confirm, "Hola \"mundo\"", "Cancelar", std::nullopt},
        {K::Prompt, "Hola \"mundo\"", "Cancelar", "por defecto"},
        {K::LeavePage, leave, "Cancelar", std::nullopt},
    };
    for (const Case& c : cases) {
        const DialogContent d = dialog_content(c.kind, "Corvanil", "Hola \"mundo\"", "por defecto");
        EXPECT_EQ(d.title, "Corvanil");
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.accept, "Aceptar");
        EXPECT_EQ(d.cancel, c.cancel);
        EXPECT_EQ(d.entry, c.entry);
    }
    EXPECT_EQ(dialog_content(K::Prompt, "t", "", "").entry, std::string());
}

} // namespace
} // namespace tela
