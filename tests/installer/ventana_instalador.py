"""The installer's real window under Xvfb, in a throw-away home, for the installer's GUI tests.

The test builds' page is the installer page with one more script, which it loads from the test's
server: the driver. It asks the server for pieces of script, runs each in the page (where the page
API object calls the installer's commands), side by side, and sends back what they gave. The tests press the
page's buttons with the real pointer, as a user does.

Each page asks on a channel of its own, named by the page: a piece of script goes to the page of
the installer the test started last, never to one that an earlier installer left, whose request
may still be waiting at the server after its page is gone.
"""
import itertools
import json
import os
import queue
import shutil
import struct
import subprocess
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

from espera import LIMITE, esperar
from hogar_temporal import hogar_temporal
from procesos import terminar_hogar
from puerto import servidor_en
from puntero import geometria, mover, raton

BIN = Path(os.environ["INSTALADOR_BIN"])
PUERTO = int(os.environ["INSTALADOR_PUERTO"])
CAPTURAS = Path(os.environ["INSTALADOR_CAPTURAS"])
VENTANA_X = Path(os.environ["VENTANA_X"])
PRODUCTO = os.environ["CORVANIL_NOMBRE"]            # the shell's install folder
PROGRAMA = os.environ["CORVANIL_ARCHIVO_PROGRAMA"]  # and its program file
VERSION = os.environ["CORVANIL_VERSION"]            # the carried version

GUION = """(async () => {
  const servidor = "http://127.0.0.1:%d";
  const pagina = Array.from(crypto.getRandomValues(new Uint8Array(16)),
                            (b) => b.toString(16).padStart(2, "0")).join("");
  const Asincrona = (async () => {}).constructor;
  const correr = async (orden) => {
    let respuesta;
    try {
      const valor = await new Asincrona(orden.js)();
      respuesta = { id: orden.id, ok: valor === undefined ? null : valor };
    } catch (e) {
      respuesta = { id: orden.id, error: String(e) + " " + ((e && e.stack) || "") };
    }
    fetch(servidor + "/respuesta", { method: "POST", body: JSON.stringify(respuesta) });
  };
  for (;;) {
    try {
      const r = await fetch(servidor + "/orden?pagina=" + pagina, { cache: "no-store" });
      if (r.status === 200) correr(await r.json());
    } catch (e) {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
})();
""" % PUERTO

# Put before every piece of script the tests run in the page.
AYUDA = """
const $ = (id) => document.getElementById(id);
const dormir = (ms) => new Promise((r) => setTimeout(r, ms));
const esperar = async (f, ms = 30000) => {
  const fin = performance.now() + ms;
  while (!f()) {
    if (performance.now() > fin) throw new Error("timed out waiting for " + f);
    await dormir(20);
  }
};
const pantalla = () => document.querySelector(".pantalla.ver").id;
const pasos = () => ["p1", "p2", "p3"].map((id) => $(id).className);
const texto = (id) => $(id).textContent;
const llamar = async (nombre, args) => {
  try { return { ok: await window.__TELA__.core.invoke(nombre, args) }; }
  catch (e) { return { err: e }; }
};
"""


class Servidor:
    """Serves the driver and hands each page the tests' pieces of script meant for it, one at a
    time."""

    def __init__(self):
        self.paginas = []  # each page that asked, in the order of its first request
        self.ordenes = {}  # page -> the pieces of script waiting for it
        self.respuestas = {}
        self.llego = threading.Condition()
        self.rutas = []
        self.numeros = itertools.count()
        servidor = self

        class Manejador(BaseHTTPRequestHandler):
            def log_message(self, *a):
                pass

            def responder(self, codigo=200, cuerpo=b"", tipo="text/plain"):
                try:
                    self.send_response(codigo)
                    self.send_header("Content-Type", tipo)
                    self.send_header("Content-Length", str(len(cuerpo)))
                    self.send_header("Access-Control-Allow-Origin", "*")
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(cuerpo)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the page is gone

            def do_GET(self):
                servidor.rutas.append(self.path)
                url = urlsplit(self.path)
                if url.path == "/guion.js":
                    return self.responder(200, GUION.encode(), "text/javascript")
                if url.path == "/orden":
                    pagina = parse_qs(url.query).get("pagina", [""])[0]
                    try:
                        orden = servidor.cola(pagina).get(timeout=1)
                    except queue.Empty:
                        return self.responder(204)
                    return self.responder(200, json.dumps(orden).encode(), "application/json")
                self.responder(404)

            def do_POST(self):
                largo = int(self.headers.get("Content-Length", 0))
                respuesta = json.loads(self.rfile.read(largo))
                with servidor.llego:
                    servidor.respuestas[respuesta["id"]] = respuesta
                    servidor.llego.notify_all()
                self.responder()

        self.http = servidor_en(PUERTO, lambda: ThreadingHTTPServer(("127.0.0.1", PUERTO),
                                                                     Manejador))
        self.http.daemon_threads = True
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def cola(self, pagina):
        """The pieces of script waiting for `pagina`; a page met for the first time is noted."""
        with self.llego:
            if pagina not in self.ordenes:
                self.paginas.append(pagina)
                self.ordenes[pagina] = queue.Queue()
                self.llego.notify_all()
            return self.ordenes[pagina]

    def cuantas(self):
        with self.llego:
            return len(self.paginas)

    def pagina_tras(self, cuantas, segundos):
        """The first page that asked after the first `cuantas`, waited for; None if none came."""
        with self.llego:
            self.llego.wait_for(lambda: len(self.paginas) > cuantas, segundos)
            return self.paginas[cuantas] if len(self.paginas) > cuantas else None

    def enviar(self, pagina, js):
        """Queues a piece of script for `pagina`; returns its number."""
        numero = next(self.numeros)
        self.cola(pagina).put({"id": numero, "js": AYUDA + js})
        return numero

    def respuesta(self, numero, segundos):
        with self.llego:
            self.llego.wait_for(lambda: numero in self.respuestas, segundos)
            return self.respuestas.pop(numero, None)

    def cerrar(self):
        self.http.shutdown()
        self.http.server_close()


def medida_png(ruta):
    with open(ruta, "rb") as f:
        cabecera = f.read(24)
    return struct.unpack(">II", cabecera[16:24])


class PruebaInstalador(unittest.TestCase):
    """One throw-away home a test: the user's folders under a temporary folder."""

    def setUp(self):
        # The server first: when its port is taken, nothing has been made yet.
        self.servidor = Servidor()
        self.addCleanup(self.servidor.cerrar)
        self.raiz, self.env = hogar_temporal("instalador-gui-")
        self.carpeta = self.raiz / "local" / PRODUCTO
        self.instalada = self.carpeta / PROGRAMA
        self.procesos = []
        self.pagina = None  # the page of the installer started last, once it has asked
        self.paginas_antes = 0
        CAPTURAS.mkdir(parents=True, exist_ok=True)

    def tearDown(self):
        # Whatever the test started, and what those started (a setup, the web engine's helpers
        # still writing their caches), ends before its home goes, also when the test failed.
        for p in self.procesos:
            if p.poll() is None:
                p.kill()
        terminar_hogar(self.raiz / "local")
        for p in self.procesos:
            p.wait()
        shutil.rmtree(self.raiz)

    def lanzar(self, programa, *argumentos, **variables):
        """Starts `programa`; the pieces of script from now on go to the page it shows."""
        self.pagina, self.paginas_antes = None, self.servidor.cuantas()
        p = subprocess.Popen([str(programa), *argumentos], env=dict(self.env, **variables),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procesos.append(p)
        return p

    def pagina_actual(self):
        """The page of the installer started last: the first that asked after that start."""
        if self.pagina is None:
            self.pagina = self.servidor.pagina_tras(self.paginas_antes, LIMITE)
            if self.pagina is None:
                self.fail("no page of the installer started last asked for the test's script")
        return self.pagina

    def js(self, cuerpo, segundos=LIMITE):
        """Runs the body of an async function in the page; its value."""
        r = self.servidor.respuesta(self.js_aparte(cuerpo), segundos)
        if r is None:
            self.fail(f"the page did not answer: {cuerpo.strip()[:200]}")
        if "error" in r:
            self.fail(f"the page failed: {r['error']}")
        return r["ok"]

    def js_aparte(self, cuerpo):
        """Sends a piece of script without waiting for it; `respuesta_de` collects it."""
        return self.servidor.enviar(self.pagina_actual(), cuerpo)

    def respuesta_de(self, numero, segundos=LIMITE):
        r = self.servidor.respuesta(numero, segundos)
        self.assertIsNotNone(r, "the page answered")
        self.assertNotIn("error", r)
        return r["ok"]

    def ventana(self, p):
        """The one window of the process (a Popen or a process id)."""
        pid = getattr(p, "pid", p)

        def buscar():
            r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(pid), "--name", ".*"], capture_output=True, text=True)
            return [int(x) for x in r.stdout.split()]
        ventanas = esperar(buscar)
        self.assertEqual(len(ventanas), 1, "one window")
        return ventanas[0]

    def punto(self, ventana, x, y):
        g = geometria(ventana)
        return g["X"] + x, g["Y"] + y

    def pulsar(self, ventana, id_):
        """A click of the real pointer in the middle of the element."""
        x, y, ancho, alto = self.js(
            f"const b = $({json.dumps(id_)}).getBoundingClientRect();"
            " return [b.x, b.y, b.width, b.height];")
        self.assertGreater(ancho * alto, 0, f"{id_} is shown")
        mover(*self.punto(ventana, int(x + ancho / 2), int(y + alto / 2)))
        raton("click", 1)

    def arrastrar(self, ventana, x, y, dx, dy, segundos):
        """Presses the real pointer at window point (x, y), moves it by (dx, dy) and lets go;
        how far the window moved. A window follows the pointer only once its page has asked it
        to, so the pointer keeps moving to and fro until the window does, for up to `segundos`."""
        antes = geometria(ventana)

        def movida():
            g = geometria(ventana)
            return g["X"] - antes["X"], g["Y"] - antes["Y"]

        sx, sy = self.punto(ventana, x, y)
        mover(sx, sy)
        raton("mousedown", 1)
        fin = time.monotonic() + segundos
        vaiven = 0
        while time.monotonic() < fin and movida() == (0, 0):
            vaiven = 1 - vaiven
            mover(sx + dx // 2 + vaiven, sy + dy // 2)
            time.sleep(0.1)
        mover(sx + dx, sy + dy)
        if movida() != (0, 0):
            esperar(lambda: movida() == (dx, dy), 5)
        raton("mouseup", 1)
        return movida()

    def captura(self, ventana, nombre, medida=(820, 520)):
        """Saves what the window shows, once the installer page has seen the pointer leave and
        has played its screen's entrance and every change that followed (medida None: another
        program's window, saved as it is)."""
        mover(0, 0)  # nothing under the pointer
        if medida:
            self.js("""
await esperar(() => !document.querySelector(":hover"));
const finitas = document.getAnimations()
  .filter((a) => a.effect.getTiming().iterations !== Infinity);
await Promise.allSettled(finitas.map((a) => a.finished));
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));""")
        destino = CAPTURAS / f"{nombre}.png"
        subprocess.run([str(VENTANA_X), "captura", str(ventana), str(destino)], check=True,
                       timeout=20)
        if medida:
            self.assertEqual(medida_png(destino), medida, destino)
        return destino

    def terminado(self, p, segundos=LIMITE):
        try:
            return p.wait(timeout=segundos)
        except subprocess.TimeoutExpired:
            self.fail("the installer is still running")
