// What a dialog shows of a page's 4 MB text: its cost stays that of the part shown.
#include <benchmark/benchmark.h>

#include "framework/dialogs.hpp"

namespace {

void BM_CutOneLine(benchmark::State& state) {
    const std::string text(4 << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(tela::cut_dialog_text(text));
}
BENCHMARK(BM_CutOneLine);

void BM_CutShortLines(benchmark::State& state) {
    std::string text;
    while (text.size() < (4u << 20))
        text += "línea corta\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(tela::cut_dialog_text(text));
}
BENCHMARK(BM_CutShortLines);

} // namespace
