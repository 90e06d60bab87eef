#!/usr/bin/env python3
"""Second launches of the shell against a running one: each hands its arguments over and ends.

The shell is started once and left running on the benchmark's page; then the same program is
launched again and again as a user would, and the wall time and peak memory of each of those
launches, from its start to its end, are measured by a small launcher of their own."""
import os
import statistics
import subprocess
import sys
import threading
from http.server import ThreadingHTTPServer
from pathlib import Path

from arranque import PUERTO, Manejador, cargada, en_casa

VECES = 20
META_MS, META_MIB = 20, 15


def main():
    build = Path(os.environ.get("BUILD_DIR", "build-bench")).resolve()
    programa = str(build / "bench" / "corvanil_arranque")
    medir = str(build / "bench" / "medir_lanzamiento")
    veces = int(os.environ.get("VECES_SEGUNDA", str(VECES)))
    servidor = ThreadingHTTPServer(("127.0.0.1", PUERTO), Manejador)
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    cargada.clear()
    with en_casa([programa]) as (primera, env):
        if not cargada.wait(60):
            raise RuntimeError("the shell never loaded the page")
        tiempos, memorias = [], []
        for _ in range(veces):
            salida = subprocess.run([medir, programa], env=env, check=True,
                                    capture_output=True, text=True, timeout=30).stdout
            ms, kib, codigo = salida.split()
            if codigo != "0":
                raise RuntimeError(f"a second launch ended with {codigo}")
            tiempos.append(float(ms))
            memorias.append(int(kib))
        if primera.poll() is not None:
            raise RuntimeError("the running shell ended")
    servidor.shutdown()
    ms, mib = statistics.median(tiempos), statistics.median(memorias) / 1024
    print(f"second launch (x{veces})  wall: median {ms:7.1f} ms   peak memory: median {mib:5.1f} MiB"
          f"   (goal: {META_MS} ms, {META_MIB} MiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
