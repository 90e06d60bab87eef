#include "installer/instalar_programa.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "corvanil/producto.hpp"
#include "installer/ajustes.hpp"
#include "installer/estado.hpp"
#include "installer/ruta_instalada.hpp"
#include "installer/tests/entorno_prueba.hpp"
#include "platform/install_record.hpp"
#include "platform/private_folder.hpp"
#include "platform/tests/other_user.hpp"
#include "platform/user_settings.hpp"

namespace instalador {
namespace {

namespace fs = std::filesystem;

std::string leer(const fs::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(InstalarPrograma, ExitCodeAsSigned32Bits) {
    const std::pair<std::uint32_t, const char*> casos[] = {
        {0, "0"},
        {2, "2"},
        {137, "137"},
        {2147483647u, "2147483647"},
        {2147483648u, "-2147483648"},
        {3221225477u, "-1073741819"},
        {4294967295u, "-1"},
    };
    for (auto [codigo, texto] : casos)
        EXPECT_EQ(mensaje_codigo(codigo),
                  std::string("La instalación terminó con el código ") + texto);
}

TEST(InstalarPrograma, FixedNamesAndCommandLines) {
    EXPECT_EQ(nombre_archivo_setup(), std::string(producto::archivo_programa) + "-setup-" +
                                          std::string(producto::version) + ".exe");
    EXPECT_EQ(argumentos_taskkill("corvanil.exe"),
              (std::vector<std::string>{"/IM", "corvanil.exe", "/F"}));
}

// One install in a throw-away home, with the stand-in setup this test program carries and an
// image name no other process has.
class Instalar : public ::testing::Test {
protected:
    prueba::Entorno entorno;
    std::string imagen =
        "cv-prueba-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid());
    fs::path registro = entorno.raiz / "registro";

    void SetUp() override { entorno.poner("SETUP_FALSO_REGISTRO", registro.string()); }

    lib::Status instalar_con(std::string_view paquete) {
        return instalar(Instalacion{paquete, imagen});
    }
    lib::Status instalar_setup() { return instalar_con(ajustes::paquete()); }
    fs::path carpeta_setup() const { return platform::private_temp_folder().value().path(); }
    fs::path setup() const { return carpeta_setup() / nombre_archivo_setup(); }
    std::string mensaje(const lib::Status& s) const { return s ? "ok" : s.error().message; }

    // A running process of the image name the install ends.
    pid_t shell_en_marcha() {
        const fs::path programa = entorno.raiz / imagen;
        fs::copy_file("/bin/sleep", programa);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(programa.c_str(), imagen.c_str(), "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::error_code ec;
        const fs::path exe = "/proc/" + std::to_string(pid) + "/exe";
        for (int i = 0; i < 500 && fs::read_symlink(exe, ec) != programa; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return pid;
    }
    // An install in a process of its own, once its setup has started (the record has grown), or
    // after a while.
    pid_t instalar_aparte() {
        const std::string antes = leer(registro);
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(instalar_setup() ? 0 : 1);
        for (int i = 0; i < 1000 && leer(registro) == antes; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return pid;
    }

    // A temporary-files folder shared as /tmp is; this user's name in it, which another user may
    // take first.
    fs::path temporal_compartido() {
        const fs::path compartida = entorno.raiz / "compartida";
        fs::create_directory(compartida);
        fs::permissions(compartida, fs::perms(01777));
        fs::permissions(entorno.raiz, fs::perms(0755));
        entorno.quitar("TEMP");
        entorno.poner("TMPDIR", compartida.string());
        return compartida / ("corvanil-" + std::to_string(::geteuid()));
    }

    // The process that runs the program file `programa`; 0 when none.
    static pid_t proceso_de(const fs::path& programa) {
        std::error_code ec;
        for (const auto& d : fs::directory_iterator("/proc")) {
            const std::string nombre = d.path().filename();
            if (nombre.find_first_not_of("0123456789") == std::string::npos &&
                fs::read_symlink(d.path() / "exe", ec) == programa)
                return static_cast<pid_t>(std::stol(nombre));
        }
        return 0;
    }
    static bool sigue(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0)
            return true;
        return false;
    }
};

TEST_F(Instalar, SetupRunsSilentlyAndTheShellIsInPlace) {
    pid_t shell = shell_en_marcha();
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_FALSE(sigue(shell)) << "a running shell is ended first";
    EXPECT_EQ(leer(registro), "/S\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup()))) << "the setup file is deleted";
    EXPECT_EQ(fs::status(carpeta_setup()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(leer_version_instalada(*ruta_instalada()), producto::version);
}

// The setup gets the standard descriptors and the install lock alone, whatever else the installer
// holds open (its toolkit's, its web engine's), close-on-exec or not.
TEST_F(Instalar, TheSetupGetsTheStandardDescriptorsAndTheLockAlone) {
    const fs::path lista = entorno.raiz / "descriptores";
    entorno.poner("SETUP_FALSO_DESCRIPTORES", lista.string());
    const int suelto = ::open("/dev/urandom", O_RDONLY);
    ASSERT_GE(suelto, 3);
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    ::close(suelto);

    std::map<int, std::string> recibidos;
    std::istringstream in(leer(lista));
    int fd;
    std::string destino;
    while (in >> fd >> destino)
        recibidos[fd] = destino;
    EXPECT_EQ(recibidos.size(), 4u);
    for (int estandar : {0, 1, 2})
        EXPECT_TRUE(recibidos.contains(estandar)) << estandar;
    EXPECT_EQ(recibidos[3], (carpeta_setup() / producto::candado_instalacion).string());
}

TEST_F(Instalar, SetupOutcomes) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, std::string>> variables;
        std::string mensaje;
    } casos[] = {
        {"exit code 2", {{"SETUP_FALSO_CODIGO", "2"}}, mensaje_codigo(2)},
        {"ended by a signal", {{"SETUP_FALSO_SENAL", "9"}}, mensaje_codigo(137)},
        {"exit code 0 but nothing installed", {{"SETUP_FALSO_NADA", "1"}}, mensaje_codigo(0)},
    };
    for (const Caso& c : casos) {
        fs::remove_all(*ruta_instalada());
        for (const auto& [nombre, valor] : c.variables)
            entorno.poner(nombre, valor);
        EXPECT_EQ(mensaje(instalar_setup()), c.mensaje) << c.nombre;
        EXPECT_FALSE(fs::exists(fs::symlink_status(setup()))) << c.nombre;
        for (const auto& [nombre, valor] : c.variables)
            entorno.quitar(nombre);
    }
}

// What counts is an entry at the install location after the setup, of any kind, where the setup
// installs: the recorded folder when an earlier install recorded one.
TEST_F(Instalar, SuccessIsAnEntryAtTheInstallLocation) {
    entorno.poner("SETUP_FALSO_NADA", "1");
    const fs::path ruta = *ruta_instalada();
    fs::create_directories(ruta);
    EXPECT_EQ(mensaje(instalar_setup()), "ok") << "a folder of that name counts";

    ASSERT_TRUE(platform::record_install_folder(producto::nombre, entorno.raiz / "otra"));
    EXPECT_EQ(mensaje(instalar_setup()), mensaje_codigo(0)) << "an old copy elsewhere does not";
    entorno.quitar("SETUP_FALSO_NADA");
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_TRUE(fs::is_regular_file(entorno.raiz / "otra" / producto::archivo_programa));

    ASSERT_TRUE(platform::remove_settings(platform::install_record_group(producto::nombre)));
    entorno.quitar("LOCALAPPDATA");
    entorno.quitar("HOME");
    entorno.poner("SETUP_FALSO_NADA", "1");
    EXPECT_EQ(mensaje(instalar_setup()), mensaje_codigo(0)) << "no install location";
}

TEST_F(Instalar, SetupThatCannotStartIsDeletedAllTheSame) {
    pid_t shell = shell_en_marcha();
    EXPECT_EQ(mensaje(instalar_con("no soy un programa")),
              "No se pudo ejecutar la instalación: Exec format error (os error 8)");
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup())));
    EXPECT_FALSE(sigue(shell));
}

// A file left by an earlier run is replaced; a link planted there is removed, never followed.
TEST_F(Instalar, WhatStandsAtTheSetupPathIsReplacedNotFollowed) {
    ASSERT_TRUE(platform::private_temp_folder());
    const fs::path victima = entorno.raiz / "victima";
    std::ofstream(victima) << "intacta";
    fs::create_symlink(victima, setup());
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_EQ(leer(victima), "intacta");
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup())));

    std::ofstream(setup()) << "de una vez anterior";
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_EQ(leer(registro), "/S\n/S\n");
}

// Nothing is ended or run when the setup cannot be written, and what was written stays.
TEST_F(Instalar, UnwritableTemporaryFolder) {
    pid_t shell = shell_en_marcha();
    std::ofstream(entorno.raiz / "archivo") << "x";
    entorno.poner("TEMP", (entorno.raiz / "archivo" / "temp").string());
    EXPECT_EQ(mensaje(instalar_setup()),
              "No se pudo preparar la instalación: Not a directory (os error 20)");

    // The folder's owner alone may write there; root may write anywhere, so another user tries.
    fs::permissions(entorno.raiz, fs::perms::others_exec | fs::perms::owner_all);
    fs::create_directory(entorno.raiz / "compartida");
    entorno.poner("TEMP", (entorno.raiz / "compartida").string());
    const std::string ajeno =
        platform::test_support::in_child_as_other_user([&] { return mensaje(instalar_setup()); });
    EXPECT_EQ(ajeno, "No se pudo preparar la instalación: Permission denied (os error 13)");

    EXPECT_TRUE(sigue(shell));
    EXPECT_FALSE(fs::exists(registro)) << "no setup ran";
    ::kill(shell, SIGKILL);
    ::waitpid(shell, nullptr, 0);
}

// Two installers of one user at once share one setup file: while the first one's setup runs, the
// second is refused, and it installs once the first has ended.
TEST_F(Instalar, OneInstallAtATimeAcrossProcesses) {
    entorno.poner("SETUP_FALSO_ESPERA_MS", "2000");
    const pid_t primero = instalar_aparte();
    ASSERT_TRUE(fs::exists(registro)) << "the first one's setup runs";
    EXPECT_EQ(mensaje(instalar_setup()), ya_en_curso);
    int estado = 0;
    ::waitpid(primero, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the first one went through";

    entorno.quitar("SETUP_FALSO_ESPERA_MS");
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_EQ(leer(registro), "/S\n/S\n");
}

// Another user who made this user's folder name in the shared temporary folder first cannot stop
// installs: the setup goes through a private folder of the user's own elsewhere. Installers that
// start after the squat has gone keep to that folder: one install at a time still, the same
// setup file.
TEST_F(Instalar, ASquatInTheTemporaryFolderThatComesAndGoes) {
    const fs::path ocupada = temporal_compartido();
    const fs::path propia = entorno.raiz / "cache" / ocupada.filename();
    entorno.quitar("XDG_RUNTIME_DIR");
    entorno.poner("XDG_CACHE_HOME", (entorno.raiz / "cache").string());
    const auto ocupar = [&](bool tomar) {
        return platform::test_support::in_child_as_other_user([&] {
            return std::to_string(tomar ? ::symlink("/tmp", ocupada.c_str())
                                        : ::unlink(ocupada.c_str()));
        });
    };
    ASSERT_EQ(ocupar(true), "0");
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_EQ(leer(registro), "/S\n");
    EXPECT_EQ(carpeta_setup(), propia);
    EXPECT_TRUE(fs::is_symlink(ocupada));

    entorno.poner("SETUP_FALSO_ESPERA_MS", "2000");
    const pid_t primero = instalar_aparte();
    ASSERT_EQ(leer(registro), "/S\n/S\n") << "the first one's setup runs";
    ASSERT_EQ(ocupar(false), "0");
    EXPECT_EQ(mensaje(instalar_setup()), ya_en_curso) << "the same turn";
    int estado = 0;
    ::waitpid(primero, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    entorno.quitar("SETUP_FALSO_ESPERA_MS");
    EXPECT_EQ(mensaje(instalar_setup()), "ok");
    EXPECT_EQ(carpeta_setup(), propia) << "the same folder";
    EXPECT_FALSE(fs::exists(fs::symlink_status(ocupada))) << "the shared name stays free";
}

// With a squat and no place of the user's own that nobody else can change, the page is told why.
TEST_F(Instalar, NoSafeFolderIsToldInSpanish) {
    const fs::path ocupada = temporal_compartido();
    // The other user could swap what is in their folder after it was checked.
    const fs::path suya = entorno.raiz / "suya";
    fs::create_directory(suya);
    fs::permissions(suya, fs::perms(0777));
    ASSERT_EQ(::chown(suya.c_str(), 65534, 65534), 0);
    const fs::path abierta = entorno.raiz / "como-tmp";
    fs::create_directory(abierta);
    fs::permissions(abierta, fs::perms(01777));
    entorno.poner("XDG_RUNTIME_DIR", abierta.string());
    entorno.poner("XDG_CACHE_HOME", (suya / "cache").string());
    ASSERT_EQ(platform::test_support::in_child_as_other_user(
                  [&] { return std::to_string(::mkdir(ocupada.c_str(), 0777)); }),
              "0");
    EXPECT_EQ(mensaje(instalar_setup()),
              "No se pudo preparar la instalación: otro usuario ocupa " + ocupada.string() +
                  " y no hay otra carpeta tuya en la que nadie más pueda escribir");
    EXPECT_FALSE(fs::exists(registro)) << "no setup ran";
    for (const fs::path& carpeta : {ocupada, abierta, suya})
        EXPECT_TRUE(fs::is_empty(carpeta)) << carpeta;
}

// An installer that ends midway (closed, killed) leaves its setup running: the next install is
// refused until that setup has ended.
TEST_F(Instalar, AKilledInstallersTurnLastsUntilItsSetupEnds) {
    entorno.poner("SETUP_FALSO_ESPERA_MS", "600000");
    // The setup, orphaned by the kill, comes to this process to be awaited.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t instalador = instalar_aparte();
    ASSERT_TRUE(fs::exists(registro)) << "its setup runs";
    const pid_t setup_suelto = proceso_de(setup());
    ASSERT_GT(setup_suelto, 0);
    ::kill(instalador, SIGKILL);
    ::waitpid(instalador, nullptr, 0);

    entorno.quitar("SETUP_FALSO_ESPERA_MS");
    EXPECT_EQ(mensaje(instalar_setup()), ya_en_curso);
    ::kill(setup_suelto, SIGKILL);
    ::waitpid(setup_suelto, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);

    EXPECT_EQ(leer(registro), "/S\n") << "no second setup ran meanwhile";
    EXPECT_EQ(mensaje(instalar_setup()), "ok") << "once it has ended";
    EXPECT_EQ(leer(registro), "/S\n/S\n");
}

TEST_F(Instalar, PartlyWrittenSetupStays) {
    // Files of this process may grow to 1000 bytes only.
    rlimit antes{};
    ::getrlimit(RLIMIT_FSIZE, &antes);
    auto senal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite{1000, antes.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    const std::string resultado = mensaje(instalar_setup());
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_EQ(resultado, "No se pudo preparar la instalación: File too large (os error 27)");
    EXPECT_EQ(fs::file_size(setup()), 1000u);
    EXPECT_FALSE(fs::exists(registro));
}

} // namespace
} // namespace instalador
