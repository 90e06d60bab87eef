#!/usr/bin/env python3
"""Cold start of the shell against a bare WebKitGTK window loading the same local page.

Each run starts the program, and the page reports to the local server once it has loaded; the
time from the start to that report, and the peak memory of the program's processes (the program
and the web engine's helpers it started), are compared over several runs.
"""
import contextlib
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

AQUI = Path(__file__).resolve().parent
sys.path.insert(0, str(AQUI.parent / "tests" / "herramientas"))
from espera import esperar  # noqa: E402
from procesos import terminar_hogar  # noqa: E402

PUERTO = 47480
PAGINA = (b"<!doctype html><meta charset=utf-8><title>Caja</title><h1>Caja</h1>"
          b"<script>addEventListener('load', () => fetch('/cargada'))</script>")
cargada = threading.Event()


class Manejador(BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def do_GET(self):
        if self.path == "/cargada":
            cargada.set()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(PAGINA)))
        self.end_headers()
        self.wfile.write(PAGINA)


def descendientes(pid):
    todos = {}
    for d in Path("/proc").iterdir():
        if d.name.isdigit():
            try:
                todos[int(d.name)] = int((d / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    familia, pendientes = [pid], [pid]
    while pendientes:
        padre = pendientes.pop()
        hijos = [p for p, pp in todos.items() if pp == padre]
        familia += hijos
        pendientes += hijos
    return familia


def pico_kib(pids):
    total = 0
    for pid in pids:
        try:
            for linea in Path(f"/proc/{pid}/status").read_text().splitlines():
                if linea.startswith("VmHWM:"):
                    total += int(linea.split()[1])
        except OSError:
            pass
    return total


def entorno_de_casa(casa):
    """The environment of a shell whose data, settings and instance all live in `casa`."""
    return dict(os.environ, LOCALAPPDATA=str(casa), XDG_RUNTIME_DIR=str(casa),
                XDG_DATA_HOME=str(casa / "data"), XDG_CONFIG_HOME=str(casa / "cfg"),
                XDG_CACHE_HOME=str(casa / "cache"))


def terminar(p, casa):
    """Ends the program `p` and every process of its home `casa`, and waits for them all: the web
    engine's helpers write their caches there as they end."""
    if p.poll() is None:
        os.killpg(p.pid, signal.SIGKILL)
    p.wait()
    if not terminar_hogar(casa):
        raise RuntimeError(f"processes of {casa} would not end")


@contextlib.contextmanager
def en_casa(orden):
    """`orden` running in a throw-away home of its own (entorno_de_casa), and its environment;
    on leaving, the program ends with every process it started."""
    with tempfile.TemporaryDirectory() as tmp:
        casa = Path(tmp)
        os.chmod(casa, 0o700)
        env = entorno_de_casa(casa)
        p = subprocess.Popen(orden, env=env, start_new_session=True, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        try:
            yield p, env
        finally:
            terminar(p, casa)


def ventana_de(pid, segundos=30):
    """The first window that the program `pid` shows."""
    ventanas = esperar(lambda: subprocess.run(
        ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ".*"],
        capture_output=True, text=True).stdout.split(), segundos)
    if not ventanas:
        raise RuntimeError(f"the program {pid} showed no window")
    return int(ventanas[0])


def medir(orden, env):
    cargada.clear()
    inicio = time.monotonic()
    p = subprocess.Popen(orden, env=env, start_new_session=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not cargada.wait(60):
            raise RuntimeError(f"{orden[0]} never loaded the page")
        segundos = time.monotonic() - inicio
        time.sleep(0.5)  # let the engine settle before reading its peak
        return segundos, pico_kib(descendientes(p.pid))
    finally:
        terminar(p, env["LOCALAPPDATA"])


def comparar(programas, puerto, base):
    """Runs each (name, command) cold several times while this benchmark's server listens on
    `puerto`; prints and returns the medians of start to page loaded and of peak memory, and
    the ratios to the first, `base`."""
    veces = int(os.environ.get("VECES", "5"))
    servidor = ThreadingHTTPServer(("127.0.0.1", puerto), Manejador)
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    medidas = {nombre: ([], []) for nombre, _ in programas}
    with tempfile.TemporaryDirectory() as tmp:
        # Turn about, so that a change in the machine's load falls on every program alike.
        for i in range(veces):
            for nombre, orden in programas:
                # Cold: a fresh data folder and instance socket every run.
                casa = Path(tmp) / f"{nombre}-{i}"
                env = entorno_de_casa(casa)
                casa.mkdir(mode=0o700)
                t, m = medir(orden, env)
                medidas[nombre][0].append(t)
                medidas[nombre][1].append(m)
    resultados = {}
    for nombre, (tiempos, memorias) in medidas.items():
        resultados[nombre] = (statistics.median(tiempos), statistics.median(memorias))
        print(f"{nombre:18s} start to page loaded: median {resultados[nombre][0] * 1000:7.1f} ms"
              f"   peak memory: median {resultados[nombre][1] / 1024:7.1f} MiB")
    servidor.shutdown()
    servidor.server_close()
    t0, m0 = resultados[base]
    for nombre, (t1, m1) in resultados.items():
        if nombre != base:
            print(f"{nombre} / {base}: start {t1 / t0:.2f}x, memory {m1 / m0:.2f}x"
                  " (goal: at most 1.05x)")
    return resultados


def main():
    build = Path(os.environ.get("BUILD_DIR", "build-bench"))
    comparar([("bare window", [str(build / "bench" / "ventana_desnuda"),
                               f"http://127.0.0.1:{PUERTO}/"]),
              ("corvanil", [str(build / "bench" / "corvanil_arranque")])],
             PUERTO, "bare window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
