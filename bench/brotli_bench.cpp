// Decoding an embedded page as the installer serves it: a 14 KB HTML page stored at quality 11
// with a 22-bit window.
#include <string>

#include <benchmark/benchmark.h>

#include "lib/brotli.hpp"

namespace {

// Every call builds the same text: a fixed head, then generated rows until the size reaches 13600
// bytes, then a fixed tail. The size is checked before each row is appended, so the last row goes
// past 13600. The tail then adds more, which brings the page to about 14 KB.
std::string html_page() {
    std::string page = R"(<!doctype html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Corvanil - Caja</title>
<style>
:root { --marca: #0f6e5a; --marca-fuerte: #0a4f41; --fondo: #f6f7f5; --texto: #1d2421; }
body { margin: 0; font: 15px/1.5 "Hanken", system-ui, sans-serif; background: var(--fondo); color: var(--texto); }
header { display: flex; align-items: center; justify-content: space-between; padding: 12px 24px; background: var(--marca); color: #fff; }
nav a { color: #fff; margin-left: 18px; text-decoration: none; font-weight: 600; }
table { width: 100%; border-collapse: collapse; background: #fff; }
th, td { padding: 8px 12px; border-bottom: 1px solid #e3e6e2; text-align: left; }
td.importe { text-align: right; font-variant-numeric: tabular-nums; }
.primario { background: var(--marca-fuerte); color: #fff; border: 0; border-radius: 8px; padding: 10px 18px; }
</style>
</head>
<body>
<header><h1>Corvanil</h1><nav><a href="/caja">Caja</a><a href="/ventas">Ventas</a><a href="/inventario">Inventario</a><a href="/clientes">Clientes</a></nav></header>
<main>
<section class="pantalla" id="s-inventario">
<h2>Inventario</h2>
<table>
<thead><tr><th>Código</th><th>Producto</th><th>Categoría</th><th>Existencias</th><th>Precio</th></tr></thead>
<tbody>
)";
    // Rows cycle through the eight products by i % 8 and the four categories by i % 4. The row
    // text therefore repeats with a period of eight, which gives the compressor long repeated
    // runs.
    const char* productos[] = {"Café molido 500 g",     "Leche entera 1 L",
                               "Pan de molde integral", "Aceite de oliva virgen extra",
                               "Arroz largo 1 kg",      "Galletas de avena",
                               "Yogur natural pack 4",  "Azúcar moreno"};
    const char* categorias[] = {"Despensa", "Lácteos", "Panadería", "Bebidas"};
    // Traced: i = 0 gives data-id 1000, code P-48210, stock 0 and price "1,10 €". i = 1 gives
    // 1001, P-48217, 37 and "14,27 €". Prices run from 1 to 40 units, and the part after the comma
    // runs from 10 to 99, so it always has two digits.
    for (int i = 0; page.size() < 13600; ++i) {
        page += "<tr data-id=\"" + std::to_string(1000 + i) + "\"><td>P-" +
                std::to_string(48210 + i * 7) + "</td><td>" + productos[i % 8] + "</td><td>" +
                categorias[i % 4] + "</td><td>" + std::to_string((i * 37) % 250) +
                "</td><td class=\"importe\">" + std::to_string(1 + (i * 13) % 40) + "," +
                std::to_string(10 + (i * 17) % 90) + " €</td></tr>\n";
    }
    page += R"(</tbody>
</table>
<button class="primario" id="nuevo-producto">Nuevo producto</button>
</section>
</main>
<script>document.getElementById("nuevo-producto").addEventListener("click", () => location.assign("/inventario/nuevo"));</script>
</body>
</html>
)";
    return page;
}

void BM_DecodeHtmlPage(benchmark::State& state) {
    // Function-local statics are set up once, on the first run of the benchmark. Building and
    // compressing the page stay out of every timed iteration, and later repetitions reuse the same
    // stream.
    static const std::string page = html_page();
    static const std::string stream = lib::brotli_compress(page, 11, 22);
    for (auto _ : state) {
        auto out = lib::brotli_decompress(stream);
        // Keeps the decoded string observable so the call cannot be dropped as unused.
        benchmark::DoNotOptimize(out);
    }
    // Throughput counts decoded page bytes, not compressed stream bytes, so the rate reads as
    // output produced per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    // Both sizes are reported so the compression ratio can be read from the results.
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_DecodeHtmlPage);

} // namespace
