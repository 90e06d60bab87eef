// Reading the device identity must be quick enough that the setup hook never waits on it.
#include <benchmark/benchmark.h>

#include "lib/sha256.hpp"
#include "lib/text.hpp"
#include "platform/machine_id.hpp"
#include "platform/network_adapters.hpp"

static void MachineIdAndHash(benchmark::State& state) {
    for (auto _ : state) {
        auto id = platform::machine_id();
        auto digest = lib::sha256(std::string("cvn.h.v1:") +
                                  std::string(lib::trim_white_space(id.value_or(""))));
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(MachineIdAndHash);

static void NetworkAdapters(benchmark::State& state) {
    for (auto _ : state) {
        auto macs = platform::permanent_addresses();
        benchmark::DoNotOptimize(macs);
    }
}
BENCHMARK(NetworkAdapters);
