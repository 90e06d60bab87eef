#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A signed program file of exactly `total` bytes, signature and trailer included.
std::string paquete_de_tamano(std::size_t total) {
    const std::size_t cola = paquete(100).size() - 100; // the signature's size does not vary
    std::string hecho = paquete(total - cola);
    EXPECT_EQ(hecho.size(), total);
    return hecho;
}

TEST(AceptarDescarga, SizeTypeAndSignature) {
    const std::string ca = leer("ca.pem");
    // The whole file counts for the size: 1,000,000 bytes in all are too few.
    EXPECT_FALSE(aceptar_descarga(paquete_de_tamano(1'000'000), "Editor Prueba", ca).ok());
    const std::string bueno = paquete_de_tamano(1'000'001);
    EXPECT_TRUE(aceptar_descarga(bueno, "Editor Prueba", ca).ok());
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

TEST(AceptarDescarga, EveryByteIsCoveredHoweverLong) {
    // A file whose signed part is followed by 4 GiB more: a length cut to 32 bits would leave
    // those bytes out of the check. Untouched pages of the mapping cost no memory.
    const std::string firmado = paquete(1'000'100);
    const std::size_t n_firma = firmado.size() - 1'000'100;
    const std::size_t extra = std::size_t(1) << 32;
    const std::size_t total = firmado.size() + extra;
    void* memoria = ::mmap(nullptr, total, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memoria, MAP_FAILED);
    char* bytes = static_cast<char*>(memoria);
    std::memcpy(bytes, firmado.data(), 1'000'100);
    std::memcpy(bytes + 1'000'100 + extra, firmado.data() + 1'000'100, n_firma);
    EXPECT_FALSE(
        aceptar_descarga(std::string_view(bytes, total), "Editor Prueba", leer("ca.pem")).ok());
    ::munmap(memoria, total);
}

TEST(AceptarDescarga, ThePublishersIntermediateAuthorityTravelsInTheSignature) {
    // Only the root is trusted, as on the machines: the chain is built from what the package
    // carries, so a certificate given without its intermediate authority is refused.
    const std::string ca = leer("ca.pem");
    const std::string cadena = leer("firma-cadena.pem");
    EXPECT_TRUE(aceptar_descarga(paquete(1'000'100,
                                         "\x7f"
                                         "ELF",
                                         "firma-cadena"),
                                 "Editor Prueba", ca)
                    .ok());
    const std::string sola = cadena.substr(0, cadena.find("-----BEGIN", 1));
    std::string contenido = "\x7f"
                            "ELF";
    contenido.resize(1'000'100, 'x');
    auto firma = platform::sign_code(contenido, sola, leer("firma-cadena.key"));
    ASSERT_TRUE(firma.ok()) << firma.error().message;
    EXPECT_FALSE(
        aceptar_descarga(platform::append_signature(contenido, *firma), "Editor Prueba", ca).ok());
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

// The check's module that could not be loaded once (no descriptor left for it) is loaded at the
// next update: one failure does not block every update until the shell starts again.
TEST(AceptarDescarga, ACheckThatCouldNotLoadWorksAtTheNextUpdate) {
    const std::string ca = leer("ca.pem");
    const std::string bueno = paquete_de_tamano(1'000'001);
    // In a process of its own, where the module has not been loaded yet.
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        rlimit antes{};
        ::getrlimit(RLIMIT_NOFILE, &antes);
        rlimit ninguno{3, antes.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &ninguno);
        auto sin_descriptores = aceptar_descarga(bueno, "Editor Prueba", ca);
        ::setrlimit(RLIMIT_NOFILE, &antes);
        const bool fallo_la_carga =
            !sin_descriptores &&
            sin_descriptores.error().message.starts_with("cannot load the signature check");
        ::_exit(!fallo_la_carga ? 2 : aceptar_descarga(bueno, "Editor Prueba", ca) ? 0 : 1);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_NE(WEXITSTATUS(estado), 2) << "the first check could not load the module";
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "the next check loaded it";
}

TEST(Actualizacion, CommandTexts) {
    EXPECT_EQ(
        orden_cmd(R"(C:\Users\ana\AppData\Local\Temp\corvanil-actualizacion.exe)",
                  R"(C:\Users\ana\AppData\Local\Corvanil\corvanil.exe)"),
        R"(/s /c "ping -n 3 127.0.0.1 >nul & "C:\Users\ana\AppData\Local\Temp\corvanil-actualizacion.exe" /S & start "" "C:\Users\ana\AppData\Local\Corvanil\corvanil.exe"")");
    EXPECT_EQ(
        argumentos_curl("https://app.corvanil.com/escritorio/actualizar?modo=auto"),
        (std::vector<std::string>{"-fsSL", "--proto", "=https", "--proto-redir", "=https",
                                  "--max-time", "900", "--max-filesize", "536870912", "-o", "-",
                                  "https://app.corvanil.com/escritorio/actualizar?modo=auto"}));
    // Paths reach the script as arguments, so no character in them changes what it does.
    auto sh = argumentos_sh("/dev/stdin", "/opt/a\"; rm -rf x; \"/corvanil");
    EXPECT_EQ(sh[1], "sleep 2; \"$1\" /S; \"$2\" </dev/null >/dev/null 2>&1 &");
    EXPECT_EQ(sh[3], "/dev/stdin");
    EXPECT_EQ(sh[4], "/opt/a\"; rm -rf x; \"/corvanil");
}

TEST(Actualizacion, TheFourAlertsWordForWord) {
    const std::pair<std::string_view, std::string_view> avisos[] = {
        {aviso_sin_temporal, "No se pudo actualizar: falta la carpeta temporal."},
        {aviso_descarga, "No se pudo descargar la actualización. Revisa el internet e inténtalo "
                         "de nuevo más tarde."},
        {aviso_sin_app, "No se pudo actualizar: no se encontró la app."},
        {aviso_inicio, "No se pudo iniciar la actualización. Inténtalo de nuevo."},
    };
    for (const auto& [aviso, texto] : avisos)
        EXPECT_EQ(aviso, texto);
}

} // namespace
} // namespace corvanil
