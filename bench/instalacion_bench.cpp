// The install routine's own time around a stand-in setup that exits at once: write the carried
// block (2 MiB here), end running shells, start the setup and wait for it, delete it, look for
// the installed shell.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "installer/ajustes.hpp"
#include "installer/instalar_programa.hpp"

namespace {

void Instalacion(benchmark::State& state) {
    char plantilla[] = "/tmp/instalacion-bench-XXXXXX";
    const std::filesystem::path raiz = ::mkdtemp(plantilla);
    ::setenv("LOCALAPPDATA", (raiz / "local").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (raiz / "config").c_str(), 1);
    ::setenv("TEMP", raiz.c_str(), 1);
    for (auto _ : state) {
        auto resultado = instalador::instalar_programa();
        if (!resultado)
            state.SkipWithError(resultado.error().message.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(instalador::ajustes::paquete().size()));
    std::filesystem::remove_all(raiz);
}
BENCHMARK(Instalacion)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
