#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/code_signature.hpp"
#include "shell/actualizacion.hpp"

namespace corvanil {
namespace {

std::string leer(const std::string& nombre) {
    std::ifstream in(std::string(CERTIFICADOS_PRUEBA) + "/" + nombre, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program file of `n` bytes (before its signature), signed with the given certificate.
std::string paquete(std::size_t n,
                    std::string_view cabecera = "\x7f"
                                                "ELF",
                    const char* certificado = "firma") {
    std::string contenido(cabecera);
    contenido.resize(n, 'x');
    auto firma = platform::sign_code(contenido, leer(std::string(certificado) + ".pem"),
                                     leer(std::string(certificado) + ".key"));
    EXPECT_TRUE(firma.ok()) << firma.error().message;
    return platform::append_signature(contenido, *firma);
}

TEST(AceptarDescarga, SizeTypeAndSignature) {
    const std::string ca = leer("ca.pem");
    const std::string bueno = paquete(1'000'000);
    EXPECT_TRUE(aceptar_descarga(bueno, "Editor Prueba", ca).ok());
    // The whole file counts for the size: 1,000,000 bytes in all are too few.
    std::string justo = bueno.substr(0, 1'000'000);
    EXPECT_FALSE(aceptar_descarga(justo, "Editor Prueba", ca).ok());
    EXPECT_FALSE(aceptar_descarga(paquete(1'000'000, "MZ"), "Editor Prueba", ca).ok());
    EXPECT_FALSE(aceptar_descarga(bueno, "Otro Editor", ca).ok());
    EXPECT_FALSE(aceptar_descarga(bueno, "Editor Prueba", "").ok()) << "unknown authority";
    std::string alterado = bueno;
    alterado[500'000] ^= 1;
    EXPECT_FALSE(aceptar_descarga(alterado, "Editor Prueba", ca).ok());
    std::string sin_firma(1'500'000, 'x');
    sin_firma.replace(0, 4,
                      "\x7f"
                      "ELF");
    EXPECT_FALSE(aceptar_descarga(sin_firma, "Editor Prueba", ca).ok());
}

TEST(AceptarDescarga, SignerMustBeAllowedToSignCode) {
    // The server certificate chains to the same authority but is not for code.
    EXPECT_FALSE(aceptar_descarga(paquete(1'000'100,
                                          "\x7f"
                                          "ELF",
                                          "servidor"),
                                  "127.0.0.1", leer("ca.pem"))
                     .ok());
}

TEST(Actualizacion, CommandTexts) {
    EXPECT_EQ(
        orden_cmd(R"(C:\Users\ana\AppData\Local\Temp\corvanil-actualizacion.exe)",
                  R"(C:\Users\ana\AppData\Local\Corvanil\corvanil.exe)"),
        R"(/s /c "ping -n 3 127.0.0.1 >nul & "C:\Users\ana\AppData\Local\Temp\corvanil-actualizacion.exe" /S & start "" "C:\Users\ana\AppData\Local\Corvanil\corvanil.exe"")");
    EXPECT_EQ(
        argumentos_curl("/tmp/corvanil-actualizacion.exe",
                        "https://app.corvanil.com/escritorio/actualizar?modo=auto"),
        (std::vector<std::string>{"-fsSL", "--proto", "=https", "--proto-redir", "=https",
                                  "--max-time", "900", "-o", "/tmp/corvanil-actualizacion.exe",
                                  "https://app.corvanil.com/escritorio/actualizar?modo=auto"}));
    // Paths reach the script as arguments, so no character in them changes what it does.
    auto sh = argumentos_sh("/tmp/a\"; rm -rf x; \".exe", "/opt/corvanil");
    EXPECT_EQ(sh[1], "sleep 2; \"$1\" /S; \"$2\" >/dev/null 2>&1 &");
    EXPECT_EQ(sh[3], "/tmp/a\"; rm -rf x; \".exe");
}

TEST(Actualizacion, AlertScriptEscapesAsJson) {
    EXPECT_EQ(guion_aviso("No se pudo iniciar la actualización. Inténtalo de nuevo."),
              "alert(\"No se pudo iniciar la actualización. Inténtalo de nuevo.\")");
    EXPECT_EQ(guion_aviso("a\"b\\c\nd\x01"), "alert(\"a\\\"b\\\\c\\nd\\u0001\")");
}

} // namespace
} // namespace corvanil
