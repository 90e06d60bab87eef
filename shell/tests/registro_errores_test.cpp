/*
 * Checks the error log. registro_error formats a single record from Unix seconds and a
 * lib::FatalInfo, and segundos_unix produces those seconds. registrar_error appends records to
 * errores.log in the local data folder, but only if that folder already exists. The later tests
 * check that records stay whole when the disk fills, when errors come from lib::fatal through the
 * fatal hook, and when several threads log at once.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "lib/thread.hpp"
#include "shell/registro_errores.hpp"
#include "shell/tests/carpeta_temporal.hpp"

namespace corvanil {
namespace {

// Every record built here points at shell/iniciar.cpp:42:7, so the tests can search for that exact
// text.
lib::FatalInfo error_de(std::optional<std::string> mensaje) {
    lib::FatalInfo e;
    e.file = "shell/iniciar.cpp";
    e.line = 42;
    e.column = 7;
    e.message = std::move(mensaje);
    return e;
}

// A record is "[<seconds>] " followed by the description and a newline. Without a message, the
// location ends its line with no colon; with one, the location gets a trailing colon and the
// message follows on the next line.
TEST(RegistroError, RecordFormat) {
    const auto e = error_de("no se pudo iniciar Corvanil: x\ny");
    EXPECT_EQ(registro_error(1765000000, e), "[1765000000] " + e.description() + "\n");
    const std::string sin_mensaje = registro_error(0, error_de(std::nullopt));
    // rfind with a start position of 0 checks whether the text starts with the given prefix.
    EXPECT_EQ(sin_mensaje.rfind("[0] ", 0), 0u);
    EXPECT_NE(sin_mensaje.find("shell/iniciar.cpp:42:7\n"), std::string::npos);
    EXPECT_EQ(sin_mensaje.back(), '\n');
    EXPECT_EQ(sin_mensaje.find("42:7:"), std::string::npos);
    const std::string con_mensaje = registro_error(5, error_de("a"));
    EXPECT_NE(con_mensaje.find("shell/iniciar.cpp:42:7:\na\n"), std::string::npos);
}

// Seconds are truncated, so 1999 ms gives 1, and a time before the epoch such as -86400 s gives 0.
TEST(RegistroError, UnixSeconds) {
    using namespace std::chrono;
    EXPECT_EQ(segundos_unix(system_clock::time_point{}), 0);
    EXPECT_EQ(segundos_unix(system_clock::time_point{milliseconds(1999)}), 1);
    EXPECT_EQ(segundos_unix(system_clock::time_point{seconds(-86400)}), 0);
}

// The data folder was never created, so registrar_error must leave it missing rather than make it.
TEST(RegistrarError, WritesNothingWithoutFolder) {
    prueba::CarpetaLocal local;
    registrar_error(error_de("x"));
    EXPECT_FALSE(std::filesystem::exists(local.datos()));
}

// With no local folder, nothing is printed to stderr either.
TEST(RegistrarError, SilentWithoutLocalFolder) {
    prueba::SinCarpetaLocal sin_carpeta;
    testing::internal::CaptureStderr();
    registrar_error(error_de("x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sin_carpeta.nada_creado());
}

// The log is appended to: the earlier line stays first, and the records follow in the order of the
// calls.
TEST(RegistrarError, AppendsKeepingEarlierRecords) {
    prueba::CarpetaLocal local;
    std::filesystem::create_directories(local.datos());
    const auto log = local.datos() / "errores.log";
    { std::ofstream(log) << "anterior\n"; }
    registrar_error(error_de("uno"));
    registrar_error(error_de("dos"));
    const std::string texto = prueba::leer(log);
    EXPECT_EQ(texto.rfind("anterior\n[", 0), 0u);
    auto uno = texto.find(":\nuno\n");
    auto dos = texto.find(":\ndos\n");
    ASSERT_NE(uno, std::string::npos);
    ASSERT_NE(dos, std::string::npos);
    EXPECT_LT(uno, dos);
}

// The log already holds 9 bytes, so a record of the expected size cannot fit within the child's
// 40-byte file-size limit. Ignoring SIGXFSZ turns that limit into a failed write instead of a
// killed child.
TEST(RegistrarError, AFullDiskLeavesNoHalfRecord) {
    prueba::CarpetaLocal local;
    std::filesystem::create_directories(local.datos());
    const auto log = local.datos() / "errores.log";
    { std::ofstream(log) << "anterior\n"; }
    // A child whose files may not grow past 40 bytes stands in for a full disk.
    pid_t hijo = ::fork();
    if (hijo == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limite{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        registrar_error(error_de("cortado"));
        ::_exit(0);
    }
    ASSERT_GT(hijo, 0);
    ::waitpid(hijo, nullptr, 0);
    registrar_error(error_de("entero"));
    const std::string texto = prueba::leer(log);
    EXPECT_EQ(texto.rfind("anterior\n[", 0), 0u) << texto;
    EXPECT_EQ(texto.find("cortado"), std::string::npos);
    // The first '[' after the start is also the last one, so exactly one record follows the
    // earlier text.
    EXPECT_EQ(texto.find('[', 1), texto.rfind('['))
        << "only the whole record follows the earlier text: " << texto;
    EXPECT_TRUE(texto.ends_with(":\nentero\n"));
}

// The record of an error the shell raises names the source file as the project does, not by
// the folders of the machine that built it.
TEST(RegistrarError, ARaisedErrorNamesItsFileRelativeToTheProject) {
    prueba::CarpetaLocal local;
    std::filesystem::create_directories(local.datos());
    // Installs registrar_error as the fatal hook only for this test, and clears it on every exit
    // path, including an early return from a failed ASSERT.
    struct Gancho {
        Gancho() { lib::set_fatal_hook(&registrar_error); }
        ~Gancho() { lib::set_fatal_hook(nullptr); }
    } gancho;
    auto hilo = lib::spawn_thread("prueba", 0, [] { lib::fatal("roto"); });
    // This is the line of the lib::fatal call above, which is the location the record must show.
    const auto linea = __LINE__ - 1;
    ASSERT_TRUE(hilo.ok());
    // join returning false shows that the thread ended through lib::fatal.
    EXPECT_FALSE(hilo->join());
    const std::string texto = prueba::leer(local.datos() / "errores.log");
    const std::string lugar =
        "] fatal error at shell/tests/registro_errores_test.cpp:" + std::to_string(linea) + ":";
    // The location must start right after the first ']', so no folder names can come before the
    // project-relative path.
    EXPECT_EQ(texto.find(lugar), texto.find(']')) << texto;
    EXPECT_TRUE(texto.ends_with(":\nroto\n")) << texto;
}

// Eight threads each write 50 records of more than 3000 bytes. Walking the file record by record
// only works if no two records were interleaved, and the walk should find exactly 8 × 50 = 400
// records.
TEST(RegistrarError, RecordsFromManyThreadsStayWhole) {
    prueba::CarpetaLocal local;
    std::filesystem::create_directories(local.datos());
    const std::string largo(3000, 'z');
    std::vector<std::thread> hilos;
    for (int i = 0; i < 8; ++i)
        hilos.emplace_back([&, i] {
            for (int j = 0; j < 50; ++j)
                registrar_error(error_de(std::to_string(i) + largo));
        });
    for (auto& h : hilos)
        h.join();
    const std::string texto = prueba::leer(local.datos() / "errores.log");
    std::size_t registros = 0;
    for (std::size_t pos = 0; pos < texto.size();) {
        ASSERT_EQ(texto[pos], '[') << "a record starts at " << pos;
        // Each message is one digit followed by 3000 'z's, so the next run of largo plus a newline
        // ends the current record.
        auto fin = texto.find(largo + "\n", pos);
        ASSERT_NE(fin, std::string::npos);
        pos = fin + largo.size() + 1;
        ++registros;
    }
    EXPECT_EQ(registros, 400u);
}

} // namespace
} // namespace corvanil
