#!/usr/bin/env python3
"""The setup package's own runs, each timed as a whole process from its start to its exit: a
silent install into an empty home, and a silent update by the same package over the shell it
installed, running with its window shown (the update closes it first)."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from arranque import terminar, ventana_de

VECES = int(os.environ.get("VECES", "10"))


def hogar(raiz):
    """An empty home under `raiz`: the user's folders and the environment that names them."""
    for d in ("home", "local", "data", "config", "cache", "temp", "run"):
        (raiz / d).mkdir(parents=True, mode=0o700)
    return dict(os.environ, HOME=str(raiz / "home"), LOCALAPPDATA=str(raiz / "local"),
                XDG_DATA_HOME=str(raiz / "data"), XDG_CONFIG_HOME=str(raiz / "config"),
                XDG_CACHE_HOME=str(raiz / "cache"), TEMP=str(raiz / "temp"),
                XDG_RUNTIME_DIR=str(raiz / "run"))


def silenciosa(paquete, env):
    inicio = time.monotonic()
    r = subprocess.run([str(paquete), "/S"], env=env, capture_output=True)
    segundos = time.monotonic() - inicio
    if r.returncode != 0:
        raise RuntimeError(f"the setup exited with {r.returncode}: {r.stderr.decode()}")
    return segundos


def informe(nombre, tiempos):
    print(f"{nombre:34s} median {statistics.median(tiempos) * 1000:7.1f} ms"
          f"   min {min(tiempos) * 1000:7.1f} ms   max {max(tiempos) * 1000:7.1f} ms"
          f"   ({len(tiempos)} runs; goal: under 1000 ms)")


def main():
    build = Path(os.environ.get("BUILD_DIR", "build-bench")).resolve()
    paquete = build / "packaging" / "corvanil-setup"
    print(f"setup package: {paquete.stat().st_size / 1024 / 1024:.2f} MiB")
    with tempfile.TemporaryDirectory() as tmp:
        instalaciones = []
        for i in range(VECES):
            instalaciones.append(silenciosa(paquete, hogar(Path(tmp) / f"vacia-{i}")))
        informe("silent install into an empty home", instalaciones)

        env = hogar(Path(tmp) / "actualizada")
        silenciosa(paquete, env)
        programa = Path(env["LOCALAPPDATA"]) / "Corvanil" / "corvanil"
        actualizaciones = []
        for _ in range(VECES):
            shell = subprocess.Popen([str(programa)], env=env, start_new_session=True,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                ventana_de(shell.pid)
                actualizaciones.append(silenciosa(paquete, env))
                shell.wait(timeout=10)
            finally:
                # The update closed the shell; its web engine's processes may still be at work.
                terminar(shell, env["LOCALAPPDATA"])
        informe("silent update over a running shell", actualizaciones)
    return 0


if __name__ == "__main__":
    sys.exit(main())
