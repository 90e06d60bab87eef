// URL parsing and form decoding on the inputs the shell handles most.
#include <benchmark/benchmark.h>

#include "lib/form.hpp"
#include "lib/url.hpp"

namespace {

// A bare origin with no path, query or fragment is the cheapest case, and the others compare
// against it.
void BM_ParseBaseUrl(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::Url::parse("https://app.corvanil.com"));
}
BENCHMARK(BM_ParseBaseUrl);

// Adds a path, a query with percent-escapes and a fragment on top of the bare origin.
void BM_ParseLoginUrl(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::Url::parse(
            "https://app.corvanil.com/escritorio/entrar?next=%2Fpanel%2Fventas&estado=old#top"));
}
BENCHMARK(BM_ParseLoginUrl);

// A scheme other than http(s), with two query parameters and no path segments after the host.
void BM_ParseDeepLink(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::Url::parse(
            "corvanil://entrar?t=pkce_3f1a9c0e7b&estado=0f1e2d3c4b5a49788796a5b4c3d2e1f0"));
}
BENCHMARK(BM_ParseDeepLink);

void BM_ParseRelative(benchmark::State& state) {
    // The base is parsed once, outside the loop, and `&*base` assumes that parse succeeded. Under
    // the usual resolution rules, the two ".." steps climb from /panel/ventas/ to the root.
    const auto base = lib::Url::parse("https://app.corvanil.com/panel/ventas/hoy");
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::Url::parse("../../auth/confirmar?token_hash=x", &*base));
}
BENCHMARK(BM_ParseRelative);

// A non-ASCII host, which the parser must turn into its ASCII form.
void BM_ParseIdnHost(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::Url::parse("https://bücher.example/"));
}
BENCHMARK(BM_ParseIdnHost);

// Right-to-left text: the bidirectional rule applies to every label.
void BM_ParseRtlHost(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lib::Url::parse("https://\xd9\x85\xd8\xab\xd8\xa7\xd9\x84."
                            "\xd8\xa5\xd8\xae\xd8\xaa\xd8\xa8\xd8\xa7\xd8\xb1/"));
}
BENCHMARK(BM_ParseRtlHost);

// Under form decoding '+' becomes a space and the escapes decode, so next comes out as "/panel?a=1
// b", the same pair serialized below.
void BM_FormParseQuery(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::form_parse(
            "t=pkce_3f1a9c0e7b&estado=0f1e2d3c4b5a49788796a5b4c3d2e1f0&next=%2Fpanel%3Fa%3D1+b"));
}
BENCHMARK(BM_FormParseQuery);

// The reverse direction on the decoded pairs of the query above: the space, '/', '?' and '=' all
// need encoding.
void BM_FormSerialize(benchmark::State& state) {
    const lib::FormPairs pairs = {{"next", "/panel?a=1 b"},
                                  {"estado", "0f1e2d3c4b5a49788796a5b4c3d2e1f0"}};
    for (auto _ : state)
        benchmark::DoNotOptimize(lib::form_serialize(pairs));
}
BENCHMARK(BM_FormSerialize);

} // namespace
