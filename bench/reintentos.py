#!/usr/bin/env python3
"""Memory that tries by hand leave behind while the page cannot be reached.

The shell starts against a server that takes every load of its page and ends it unanswered, so
the window shows its notice with "Reintentar". Then the page is tried again some hundreds of
times by hand, by F5 and by the button in turn, each try failing as the first did. The memory of
the shell and of the web engine's processes it started (resident and proportional, summed) is
read after the first tries and again after all of them."""
import os
import queue
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from arranque import PUERTO, descendientes, en_casa, ventana_de
from aviso import boton_del_aviso  # on the path that arranque puts the tests' tools on
from espera import LIMITE, esperar
from puntero import mover, raton

PRIMERAS = 20  # tries before the first reading: what the first tries make once is no leak
llegadas = queue.Queue()  # one event per try that reached the server, set to end it


class Retenida(BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def do_GET(self):
        fin = threading.Event()
        llegadas.put(fin)
        fin.wait(LIMITE)
        self.close_connection = True  # no answer: the load fails


def memoria(pid):
    """Resident and proportional memory (KiB) of `pid` and its descendants, by program name."""
    por_programa = {}
    for p in descendientes(pid):
        try:
            nombre = Path(f"/proc/{p}/comm").read_text().strip()
            lineas = Path(f"/proc/{p}/smaps_rollup").read_text().splitlines()[1:]
        except OSError:
            continue
        campos = {l.split(":")[0]: int(l.split()[1]) for l in lineas if l.endswith(" kB")}
        rss, pss = por_programa.get(nombre, (0, 0))
        por_programa[nombre] = (rss + campos["Rss"], pss + campos["Pss"])
    return por_programa


def intentar(pulsar):
    """Presses until a try reaches the server, then lets it fail: presses while a try is under
    way do nothing."""
    while True:
        pulsar()
        try:
            fin = llegadas.get(timeout=0.1)
            break
        except queue.Empty:
            pass
    fin.set()


def mostrar(titulo, antes, despues, veces):
    print(titulo)
    total = [0, 0, 0, 0]
    for nombre in sorted(set(antes) | set(despues)):
        ra, pa = antes.get(nombre, (0, 0))
        rd, pd = despues.get(nombre, (0, 0))
        total = [total[0] + ra, total[1] + pa, total[2] + rd, total[3] + pd]
        print(f"  {nombre:18s} RSS {ra / 1024:7.1f} -> {rd / 1024:7.1f} MiB"
              f"   PSS {pa / 1024:7.1f} -> {pd / 1024:7.1f} MiB")
    ra, pa, rd, pd = total
    print(f"  {'all':18s} RSS {ra / 1024:7.1f} -> {rd / 1024:7.1f} MiB"
          f"   PSS {pa / 1024:7.1f} -> {pd / 1024:7.1f} MiB"
          f"   ({(pd - pa) / veces:+.0f} KiB PSS a try; goal: none kept)")


def main():
    build = Path(os.environ.get("BUILD_DIR", "build-bench")).resolve()
    programa = str(build / "bench" / "corvanil_arranque")
    ventana_x = str(build / "tests" / "herramientas" / "ventana_x")
    veces = int(os.environ.get("VECES_REINTENTOS", "300"))
    servidor = ThreadingHTTPServer(("127.0.0.1", PUERTO), Retenida)
    servidor.daemon_threads = True
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    with en_casa([programa]) as (shell, _):
        llegadas.get(timeout=LIMITE).set()
        ventana = ventana_de(shell.pid, LIMITE)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(ventana)], check=True,
                       timeout=LIMITE)

        def f5():
            raton("key", "F5")

        def reintentar():
            # Onto the button from its ground, as a hand comes, and the click.
            x, y = esperar(lambda: boton_del_aviso(ventana_x, ventana))
            mover(x, y + 40)
            mover(x, y)
            raton("click", 1)
            mover(x, y + 40)

        for vez in range(PRIMERAS):
            intentar(reintentar if vez % 2 else f5)
        time.sleep(1)  # the engine's processes settle after their last try
        antes = memoria(shell.pid)
        inicio = time.monotonic()
        for vez in range(veces):
            intentar(reintentar if vez % 2 else f5)
        segundos = time.monotonic() - inicio
        time.sleep(1)
        despues = memoria(shell.pid)
        if shell.poll() is not None:
            raise RuntimeError("the shell ended")
    servidor.shutdown()
    mostrar(f"tries by hand of a page that cannot be reached (x{veces}, F5 and Reintentar in"
            f" turn, {segundos / veces * 1000:.0f} ms each): memory before -> after",
            antes, despues, veces)
    return 0


if __name__ == "__main__":
    sys.exit(main())
