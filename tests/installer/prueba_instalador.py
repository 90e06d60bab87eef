"""The installer `instalar_corvanil` as a whole: its real window under Xvfb, in a throw-away home.

The test build's page is the installer page with one more script, which it loads from this
test's server: the driver, which calls the installer's commands through the page API object
and sends back what they answered. The build carries the stand-in setup and ends only shells of
a name of its own.
"""
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from puerto import comprobar_puerto_tomado, servidor_en

BIN = Path(os.environ["INSTALADOR_BIN"])
PUERTO = int(os.environ["INSTALADOR_PUERTO"])
CAPTURAS = Path(os.environ["INSTALADOR_CAPTURAS"])
PRUEBA = BIN / "tests/installer/instalar_corvanil_prueba"
PRODUCCION = BIN / "installer/instalar_corvanil"
VENTANA_X = Path(os.environ["VENTANA_X"])
PROGRAMA_FALSO = BIN / "tests/installer/programa_falso"
PRODUCTO = "Corvanil"         # the shell's install folder
PROGRAMA = "corvanil"         # and its program file
VERSION = "0.6.1"             # the carried version

GUION = """(async () => {
  const settle = async (name, args) => {
    try { return { ok: await window.__TELA__.core.invoke(name, args) }; }
    catch (e) { return { err: e }; }
  };
  const report = (value) => fetch("http://127.0.0.1:%d/resultado",
    { method: "POST", mode: "no-cors", body: JSON.stringify(value) });
  const esperar = (senal) => fetch("http://127.0.0.1:%d/esperar/" + senal, { mode: "no-cors" });
  %%s
})();
""" % (PUERTO, PUERTO)


def esperar(condicion, segundos=30, paso=0.05):
    fin = time.monotonic() + segundos
    while time.monotonic() < fin:
        valor = condicion()
        if valor:
            return valor
        time.sleep(paso)
    return condicion()


class Servidor:
    """Serves the driver, takes its reports, and holds it back until the test lets it go on."""

    def __init__(self):
        self.guion = ""
        self.resultados = []
        self.rutas = []
        self.senales = {}
        servidor = self

        class Manejador(BaseHTTPRequestHandler):
            def log_message(self, *a):
                pass

            def responder(self, cuerpo=b"", tipo="text/plain"):
                self.send_response(200)
                self.send_header("Content-Type", tipo)
                self.send_header("Content-Length", str(len(cuerpo)))
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(cuerpo)

            def do_GET(self):
                servidor.rutas.append(self.path)
                if self.path == "/guion.js":
                    return self.responder(servidor.guion.encode(), "text/javascript")
                if self.path.startswith("/esperar/"):
                    servidor.senal(self.path[len("/esperar/"):]).wait(60)
                self.responder()

            def do_POST(self):
                largo = int(self.headers.get("Content-Length", 0))
                servidor.resultados.append(json.loads(self.rfile.read(largo)))
                self.responder()

        self.http = servidor_en(PUERTO, lambda: ThreadingHTTPServer(("127.0.0.1", PUERTO),
                                                                     Manejador))
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def senal(self, nombre):
        return self.senales.setdefault(nombre, threading.Event())

    def resultado(self, segundos=30):
        return esperar(lambda: self.resultados and self.resultados[-1], segundos)

    def cerrar(self):
        self.http.shutdown()
        self.http.server_close()


class Instalador(unittest.TestCase):
    def setUp(self):
        # The server first: when its port is taken, nothing has been made yet.
        self.servidor = Servidor()
        self.addCleanup(self.servidor.cerrar)
        self.raiz = Path(tempfile.mkdtemp(prefix="instalador-gui-"))
        for d in ("local", "config", "data", "home", "temp", "run"):
            (self.raiz / d).mkdir(mode=0o700)
        self.registro = self.raiz / "setup.txt"
        self.marca = self.raiz / "abierto.txt"
        self.env = dict(os.environ)
        self.env.update({
            "LOCALAPPDATA": str(self.raiz / "local"),
            "XDG_CONFIG_HOME": str(self.raiz / "config"),
            "XDG_DATA_HOME": str(self.raiz / "data"),
            "XDG_RUNTIME_DIR": str(self.raiz / "run"),
            "HOME": str(self.raiz / "home"),
            "TEMP": str(self.raiz / "temp"),
            "SETUP_FALSO_REGISTRO": str(self.registro),
            "PROGRAMA_FALSO_MARCA": str(self.marca),
        })
        self.instalada = self.raiz / "local" / PRODUCTO / PROGRAMA
        self.procesos = []
        CAPTURAS.mkdir(parents=True, exist_ok=True)

    def tearDown(self):
        for p in self.procesos:
            if p.poll() is None:
                p.kill()
            p.wait()
        shutil.rmtree(self.raiz, ignore_errors=True)

    def lanzar(self, programa=PRUEBA, guion="", *argumentos, **variables):
        self.servidor.guion = GUION % guion
        env = dict(self.env, **variables)
        p = subprocess.Popen([str(programa), *argumentos], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        self.procesos.append(p)
        return p

    def ventana(self, p):
        def buscar():
            r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(p.pid), "--name", ".*"], capture_output=True, text=True)
            return [int(x) for x in r.stdout.split()]
        ventanas = esperar(buscar)
        self.assertEqual(len(ventanas), 1, "one window")
        return ventanas[0]

    def geometria(self, ventana):
        r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(ventana)],
                           capture_output=True, text=True, check=True)
        valores = dict(l.split("=") for l in r.stdout.split())
        return {k: int(v) for k, v in valores.items() if k in ("X", "Y", "WIDTH", "HEIGHT")}

    def captura(self, ventana, nombre):
        time.sleep(1)  # the screen's entrance is animated
        destino = CAPTURAS / f"{nombre}.png"
        subprocess.run([str(VENTANA_X), "captura", str(ventana), str(destino)], check=True,
                       timeout=20)
        return destino

    def terminado(self, p, segundos=15):
        try:
            return p.wait(timeout=segundos)
        except subprocess.TimeoutExpired:
            self.fail("the installer is still running")

    def test_the_window_and_its_close(self):
        p = self.lanzar(PRODUCCION)
        ventana = self.ventana(p)
        self.captura(ventana, "ventana")
        props = subprocess.run(["xprop", "-id", str(ventana)], capture_output=True,
                               text=True).stdout
        self.assertIn('WM_NAME(STRING) = "Instalar Corvanil"', props)
        self.assertIn("_MOTIF_WM_HINTS", props)
        g = self.geometria(ventana)
        self.assertEqual((g["WIDTH"], g["HEIGHT"]), (820, 520))
        self.assertEqual((g["X"], g["Y"]), ((1920 - 820) // 2, (1080 - 520) // 2))
        subprocess.run([str(VENTANA_X), "cerrar", str(ventana)], check=True)
        self.assertEqual(self.terminado(p), 0)
        self.assertTrue((self.raiz / "local" / "com.corvanil.instalador").is_dir(),
                        "the web view's data folder")

    def test_commands_through_the_page_api(self):
        p = self.lanzar(PRUEBA, """
          const out = {};
          out.estado = await settle("estado", { ignorado: true });
          for (const nombre of ["Abrir", "cerrar ", "instala", "nada"])
            out[nombre] = await settle(nombre);
          out.minimize = await settle("plugin:window|minimize");
          out.close = await settle("plugin:window|close");
          out.title = await settle("plugin:window|title");
          const primera = settle("instalar");
          await new Promise((r) => setTimeout(r, 300));
          out.segunda = await settle("instalar");
          await esperar("escuchando");
          out.minimizar = await settle("minimizar");
          out.primera = await primera;
          out.reintento = await settle("instalar", { a: 1 });
          out.despues = await settle("estado");
          report(out);
        """, "--display=:99", "--class=otra", "/S", SETUP_FALSO_CODIGOS="2,0",
            SETUP_FALSO_ESPERA_MS="1500")  # the arguments change nothing
        ventana = self.ventana(p)
        vigia = subprocess.Popen([str(VENTANA_X), "minimizada", str(ventana), "30"],
                                 stdout=subprocess.PIPE, text=True)
        self.assertEqual(vigia.stdout.readline().strip(), "escuchando")
        self.servidor.senal("escuchando").set()
        r = self.servidor.resultado(60)
        self.assertTrue(r, "the driver reported")
        no_instalada = {"version": VERSION, "instalada": False, "version_instalada": None}
        self.assertEqual(r["estado"], {"ok": no_instalada})
        for nombre in ("Abrir", "cerrar ", "instala", "nada"):
            self.assertEqual(r[nombre], {"err": f"Command {nombre} not found"})
        self.assertEqual(r["minimize"], {"err": "Command plugin:window|minimize not allowed by ACL"})
        self.assertEqual(r["close"], {"err": "Command plugin:window|close not allowed by ACL"})
        self.assertEqual(r["title"], {"ok": "Instalar Corvanil"})
        self.assertEqual(r["segunda"], {"err": "Ya hay una instalación en curso."})
        self.assertEqual(r["minimizar"], {"ok": None})
        self.assertEqual(vigia.wait(timeout=10), 0, "the window asked to be minimised")
        vigia.stdout.close()
        self.assertEqual(r["primera"], {"err": "La instalación terminó con el código 2"})
        self.assertEqual(r["reintento"], {"ok": None})
        self.assertEqual(r["despues"], {"ok": {"version": VERSION, "instalada": True,
                                               "version_instalada": VERSION}})
        self.assertEqual(self.registro.read_text(), "/S\n/S\n", "two runs, each silent")
        self.assertIsNone(p.poll())
        self.captura(ventana, "tras-instalar")

    def test_the_page_installs_and_opens_the_shell(self):
        """The page's own buttons: a failed install, the retry, and the finish with the shell
        started."""
        p = self.lanzar(PRUEBA, """
          const $ = (id) => document.getElementById(id);
          const pantalla = async (id) => {
            while (!$(id).classList.contains("ver")) await new Promise((r) => setTimeout(r, 50));
          };
          $("instalar").click();
          await pantalla("s-error");
          report({ detalle: $("detalle").textContent });
          await esperar("error");
          $("reintentar").click();
          await pantalla("s-listo");
          report({ titulo: $("titulo-listo").textContent, abrir: $("abrir").checked });
          await esperar("listo");
          $("terminar").click();
        """, SETUP_FALSO_CODIGOS="2,0")
        ventana = self.ventana(p)
        self.assertEqual(self.servidor.resultado(),
                         {"detalle": "La instalación terminó con el código 2"})
        self.captura(ventana, "error")
        self.servidor.senal("error").set()
        self.assertTrue(esperar(lambda: len(self.servidor.resultados) == 2))
        self.assertEqual(self.servidor.resultados[1],
                         {"titulo": "Corvanil quedó instalado", "abrir": True})
        self.captura(ventana, "listo")
        self.servidor.senal("listo").set()
        self.assertEqual(self.terminado(p), 0)
        self.assertEqual(esperar(lambda: self.marca.exists() and self.marca.read_text()),
                         "iniciado\n")

    def test_cerrar_during_an_install(self):
        p = self.lanzar(PRUEBA, """
          settle("instalar");
          await esperar("instalando");
          await settle("cerrar");
        """, SETUP_FALSO_ESPERA_MS="3000")
        self.ventana(p)
        self.assertTrue(esperar(lambda: self.registro.exists()), "the setup runs")
        self.servidor.senal("instalando").set()
        self.assertEqual(self.terminado(p, 2.5), 0, "ends at once, without waiting")
        setups = list((self.raiz / "temp").glob("*/*-setup-*.exe"))
        self.assertEqual(len(setups), 1, "the setup file stays while the setup runs on")
        self.assertTrue(esperar(self.instalada.exists, 10), "the setup ran on by itself")

    def test_abrir_starts_the_installed_shell(self):
        self.instalada.parent.mkdir(parents=True)
        shutil.copy(PROGRAMA_FALSO, self.instalada)
        p = self.lanzar(PRUEBA, "await settle('abrir');")
        self.assertEqual(self.terminado(p), 0)
        self.assertEqual(esperar(lambda: self.marca.exists() and self.marca.read_text()),
                         "iniciado\n", "started without arguments")

    def test_a_dropped_file_never_replaces_the_page(self):
        soltado = self.raiz / "soltado.html"
        soltado.write_text("<!doctype html><script>fetch('http://127.0.0.1:%d/reemplazada')"
                           "</script>" % PUERTO)
        p = self.lanzar(PRUEBA, """
          await esperar("soltado");
          report({ estado: await settle("estado") });
        """)
        ventana = self.ventana(p)
        self.assertTrue(esperar(lambda: "/guion.js" in self.servidor.rutas), "the page loaded")
        time.sleep(0.5)
        g = self.geometria(ventana)
        soltar = subprocess.run([str(VENTANA_X), "soltar", str(g["X"] + g["WIDTH"] // 2),
                                 str(g["Y"] + g["HEIGHT"] // 2), soltado.as_uri()],
                                timeout=30)
        self.assertEqual(soltar.returncode, 0, "the window took the drop")
        self.captura(ventana, "tras-soltar")
        self.servidor.senal("soltado").set()
        r = self.servidor.resultado(15)
        self.assertTrue(r, "the page is still there")
        self.assertIn("ok", r["estado"])
        self.assertNotIn("/reemplazada", self.servidor.rutas)
        self.assertIsNone(p.poll())


class PuertoTomado(unittest.TestCase):
    def test_a_taken_port_fails_at_once_and_leaves_nothing_behind(self):
        caso = Instalador()
        self.addCleanup(caso.doCleanups)
        comprobar_puerto_tomado(self, PUERTO, caso.setUp)


if __name__ == "__main__":
    unittest.main()
