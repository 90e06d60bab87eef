"""The installer `instalar_corvanil` as a whole: its real window under Xvfb, in a throw-away home.

The test build carries the stand-in setup, which the test tells its exit codes and when to go
on, and ends only shells of a name of its own. Each run saves the page's screens at 820x520 in
$INSTALADOR_CAPTURAS: bienvenida, bienvenida-actualizar, instalando, error and listo.
"""
import json
import os
import shutil
import signal
import subprocess
import time
import unittest
from pathlib import Path

from hogar_temporal import hogar_temporal
from puerto import comprobar_puerto_tomado
from puntero import geometria
from procesos import procesos_del_hogar, vivo
from ventana_instalador import (BIN, LIMITE, PUERTO, VENTANA_X, VERSION, PruebaInstalador,
                                esperar)

PRUEBA = BIN / "tests/installer/instalar_corvanil_prueba"
PRODUCCION = BIN / "installer/instalar_corvanil"
PROGRAMA_FALSO = BIN / "tests/installer/programa_falso"
CANDADO = os.environ["CORVANIL_CANDADO"]  # the install lock's file
NO_INSTALADA = {"version": VERSION, "instalada": False, "version_instalada": None}
INSTALADA = {"version": VERSION, "instalada": True, "version_instalada": VERSION}


def procesos_de(programas):
    """The live processes that run one of the program files `programas`."""
    programas = {str(p) for p in programas}
    encontrados = []
    for d in Path("/proc").iterdir():
        try:
            if d.name.isdigit() and os.readlink(d / "exe") in programas and vivo(int(d.name)):
                encontrados.append(int(d.name))
        except OSError:
            continue
    return encontrados


class Instalador(PruebaInstalador):
    def setUp(self):
        super().setUp()
        self.registro = self.raiz / "setup.txt"
        self.marca = self.raiz / "abierto.txt"
        # A setup started with SETUP_FALSO_SOLTAR=self.soltar runs until the test makes it.
        self.soltar = self.raiz / "soltar"
        self.env.update({
            "SETUP_FALSO_REGISTRO": str(self.registro),
            "PROGRAMA_FALSO_MARCA": str(self.marca),
        })

    def corridas(self):
        return self.registro.read_text() if self.registro.exists() else ""

    def test_the_window_and_its_close(self):
        p = self.lanzar(PRODUCCION)
        ventana = self.ventana(p)
        props = subprocess.run(["xprop", "-id", str(ventana)], capture_output=True,
                               text=True).stdout
        self.assertIn('WM_NAME(STRING) = "Instalar Corvanil"', props)
        self.assertIn("_MOTIF_WM_HINTS", props)
        g = geometria(ventana)
        self.assertEqual((g["WIDTH"], g["HEIGHT"]), (820, 520))
        self.assertEqual((g["X"], g["Y"]), ((1920 - 820) // 2, (1080 - 520) // 2))
        subprocess.run([str(VENTANA_X), "cerrar", str(ventana)], check=True)
        self.assertEqual(self.terminado(p), 0)
        self.assertTrue((self.raiz / "local" / "com.corvanil.instalador").is_dir(),
                        "the web view's data folder")

    def test_the_page_through_its_own_buttons(self):
        """Welcome, a failed install with its moving bar, the error, the retry, the done screen
        and the finish that starts the installed shell; every press a real click."""
        p = self.lanzar(PRUEBA, SETUP_FALSO_CODIGOS="2,0", SETUP_FALSO_SOLTAR=str(self.soltar))
        ventana = self.ventana(p)
        r = self.js("""
await document.fonts.ready;
await esperar(() => texto("version").includes("·"));
const caras = {};
document.fonts.forEach((f) => { caras[f.family.replace(/"/g, "")] = f.status; });
return { caras, pantalla: pantalla(), pasos: pasos(),
         textos: ["version", "eyebrow", "titulo", "instalar"].map(texto) };""")
        self.assertEqual(r["caras"], {"Bricolage": "loaded", "Hanken": "loaded"},
                         "both faces are loaded inside the installer window")
        self.assertEqual(r["textos"], [f"Corvanil para Linux · v{VERSION}", "Instalación",
                                       "Bienvenido a Corvanil", "Instalar"])
        self.assertEqual((r["pantalla"], r["pasos"]), ("s-bienvenida", ["activo", "", ""]))
        self.captura(ventana, "bienvenida")

        self.js("""window.barra = [];
new MutationObserver(() => window.barra.push(texto("porcentaje")))
  .observe($("porcentaje"), { childList: true });""")
        self.pulsar(ventana, "instalar")
        r = self.js("""await esperar(() => parseInt(texto("porcentaje")) >= 24);
return [pantalla(), pasos(), window.barra.slice(0, 5)];""")
        self.assertEqual(r, ["s-instalando", ["hecho", "activo", ""],
                             ["0 %", "6 %", "12 %", "18 %", "24 %"]], "the bar moves")
        self.captura(ventana, "instalando")
        self.assertEqual(self.js("return pantalla();"), "s-instalando", "pictured while installing")

        self.soltar.touch()  # the first setup ends, with 2; the retry's goes at once
        r = self.js("""await esperar(() => pantalla() === "s-error");
return [texto("detalle"), pasos()];""")
        self.assertEqual(r, ["La instalación terminó con el código 2", ["hecho", "activo", ""]])
        self.assertEqual(self.corridas(), "/S\n")
        self.captura(ventana, "error")

        self.pulsar(ventana, "reintentar")
        r = self.js("""await esperar(() => pantalla() === "s-listo");
return [texto("titulo-listo"), $("abrir").checked, pasos()];""")
        self.assertEqual(r, ["Corvanil quedó instalado", True, ["hecho", "hecho", "activo"]])
        self.assertEqual(self.corridas(), "/S\n/S\n", "the retry ran the setup again")
        self.captura(ventana, "listo")

        self.pulsar(ventana, "terminar")
        self.assertEqual(self.terminado(p), 0)
        self.assertEqual(esperar(lambda: self.marca.exists() and self.marca.read_text()),
                         "iniciado\n", "the installed shell started without arguments")

    def test_update_wording_when_a_shell_is_installed(self):
        self.carpeta.mkdir(parents=True)
        shutil.copy(PROGRAMA_FALSO, self.instalada)
        p = self.lanzar(PRUEBA)
        ventana = self.ventana(p)
        r = self.js("""await esperar(() => texto("instalar") === "Actualizar");
return ["eyebrow", "titulo", "intro", "instalar", "titulo-listo"].map(texto);""")
        self.assertEqual(r, [
            "Actualización", "Actualiza Corvanil",
            f"Tienes la versión {VERSION}. Vas a instalar la versión {VERSION}. Tus datos y tu "
            "sesión se conservan.", "Actualizar", "Corvanil quedó actualizado"])
        self.captura(ventana, "bienvenida-actualizar")
        self.pulsar(ventana, "instalar")
        self.assertEqual(self.js('await esperar(() => pantalla() === "s-listo"); return true;'),
                         True)
        self.assertEqual(self.corridas(), "/S\n")

    def test_the_drag_regions_move_the_window(self):
        """Real presses: the side panel's own background and the top bar's strip move the
        frameless window with the pointer; the logo, the product name, a step and a button do
        not."""
        p = self.lanzar(PRUEBA)
        ventana = self.ventana(p)
        puntos = {"panel": (150, 300), "panel junto al logo": (200, 62), "franja": (560, 20),
                  "logo": (60, 62), "marca": (80, 127), "paso": (150, 418),
                  "minimizar": (753, 20)}
        arrastran = {"panel", "panel junto al logo", "franja"}
        # What lies under each point, as the page lays itself out.
        bajo = self.js("""
await document.fonts.ready;
const puntos = %s;
const bajo = {};
for (const [nombre, [x, y]] of Object.entries(puntos)) {
  const e = document.elementFromPoint(x, y);
  bajo[nombre] = e.closest(".logo") ? "logo" : e.closest("button") ? "button"
    : e.closest("li") ? "step" : e.className;
}
return bajo;""" % json.dumps(puntos))
        self.assertEqual(bajo, {"panel": "lado", "panel junto al logo": "lado",
                                "franja": "arrastre", "logo": "logo", "marca": "marca",
                                "paso": "step", "minimizar": "button"})
        signo = 1
        for nombre, (x, y) in puntos.items():
            if nombre in arrastran:
                movida = self.arrastrar(ventana, x, y, 70 * signo, 40 * signo, 10)
                self.assertEqual(movida, (70 * signo, 40 * signo), nombre)
                signo = -signo
            else:
                self.assertEqual(self.arrastrar(ventana, x, y, 70, 40, 2), (0, 0), nombre)
        self.assertIsNone(p.poll())
        self.assertEqual(self.js("return pantalla();"), "s-bienvenida")

    def test_commands_through_the_page_api(self):
        p = self.lanzar(PRUEBA, "--display=:99", "--class=otra", "/S", SETUP_FALSO_CODIGOS="2,0",
                        SETUP_FALSO_SOLTAR=str(self.soltar))  # the arguments change nothing
        ventana = self.ventana(p)
        r = self.js("""
const out = {};
out.estado = await llamar("estado", { ignorado: true });
for (const nombre of ["Abrir", "cerrar ", "instala", "nada"]) out[nombre] = await llamar(nombre);
out.minimize = await llamar("plugin:window|minimize");
out.close = await llamar("plugin:window|close");
out.title = await llamar("plugin:window|title");
return out;""")
        self.assertEqual(r["estado"], {"ok": NO_INSTALADA})
        for nombre in ("Abrir", "cerrar ", "instala", "nada"):
            self.assertEqual(r[nombre], {"err": f"Command {nombre} not found"})
        self.assertEqual(r["minimize"], {"err": "Command plugin:window|minimize not allowed by ACL"})
        self.assertEqual(r["close"], {"err": "Command plugin:window|close not allowed by ACL"})
        self.assertEqual(r["title"], {"ok": "Instalar Corvanil"})

        vigia = subprocess.Popen([str(VENTANA_X), "minimizada", str(ventana), str(LIMITE)],
                                 stdout=subprocess.PIPE, text=True)
        self.addCleanup(vigia.stdout.close)
        self.addCleanup(vigia.wait)
        self.addCleanup(vigia.kill)
        self.assertEqual(vigia.stdout.readline().strip(), "escuchando")
        self.js('window.primera = llamar("instalar");')
        self.assertTrue(esperar(self.registro.exists), "the first one's setup runs")
        r = self.js("""
const segunda = await llamar("instalar");
return { segunda, minimizar: await llamar("minimizar") };""")
        self.assertEqual(r, {"segunda": {"err": "Ya hay una instalación en curso."},
                             "minimizar": {"ok": None}})
        self.assertEqual(vigia.wait(timeout=LIMITE), 0, "the window asked to be minimised")
        self.soltar.touch()
        self.assertEqual(self.js("return await window.primera;"),
                         {"err": "La instalación terminó con el código 2"})
        self.assertEqual(self.js('return await llamar("instalar", { a: 1 });'), {"ok": None})
        self.assertEqual(self.js('return await llamar("estado");'), {"ok": INSTALADA})
        self.assertEqual(self.corridas(), "/S\n/S\n", "two runs, each silent")
        self.assertIsNone(p.poll())

    def test_the_setup_gets_the_standard_descriptors_and_the_lock_alone(self):
        """Whatever the installer's toolkit and web engine hold open, the setup it runs gets
        descriptors 0 to 2 and, as 3, the install lock, nothing else."""
        lista = self.raiz / "descriptores.txt"
        p = self.lanzar(PRUEBA, SETUP_FALSO_DESCRIPTORES=str(lista))
        self.ventana(p)
        self.assertEqual(self.js('return await llamar("instalar");'), {"ok": None})
        recibidos = dict(linea.split(" ", 1) for linea in lista.read_text().splitlines())
        self.assertEqual(sorted(recibidos, key=int), ["0", "1", "2", "3"], recibidos)
        self.assertEqual(recibidos["3"],
                         str(self.raiz / "temp" / f"corvanil-{os.geteuid()}" / CANDADO))

    def test_cerrar_during_an_install(self):
        p = self.lanzar(PRUEBA, SETUP_FALSO_SOLTAR=str(self.soltar))
        self.ventana(p)
        self.js('llamar("instalar");')
        self.assertTrue(esperar(self.registro.exists), "the setup runs")
        (setup,) = esperar(lambda: procesos_de(self.raiz.glob("temp/*/*-setup-*.exe")))
        self.js_aparte('await llamar("cerrar");')
        self.assertEqual(self.terminado(p), 0)
        self.assertTrue(vivo(setup), "the installer ended without waiting for its setup")
        setups = list((self.raiz / "temp").glob("*/*-setup-*.exe"))
        self.assertEqual(len(setups), 1, "the setup file stays while the setup runs on")
        self.soltar.touch()
        self.assertTrue(esperar(self.instalada.exists), "the setup ran on by itself")

    def test_a_killed_installers_setup_keeps_the_next_install_waiting(self):
        """An installer killed midway leaves its setup running: another installer's install is
        refused until that setup has ended, then it goes."""
        p = self.lanzar(PRUEBA, SETUP_FALSO_SOLTAR=str(self.soltar))  # never let go
        self.ventana(p)
        self.js('llamar("instalar");')
        self.assertTrue(esperar(self.registro.exists), "the setup runs")
        (setup,) = esperar(lambda: procesos_de(self.raiz.glob("temp/*/*-setup-*.exe")))
        p.kill()
        p.wait()
        # Its web engine's helpers go too, the page's driver with them.
        self.assertTrue(esperar(lambda: procesos_del_hogar(self.raiz / "local") == [setup]))

        segundo = self.lanzar(PRUEBA)
        ventana = self.ventana(segundo)
        self.pulsar(ventana, "instalar")
        r = self.js('await esperar(() => pantalla() === "s-error"); return texto("detalle");')
        self.assertEqual(r, "Ya hay una instalación en curso.")
        self.assertEqual(self.corridas(), "/S\n", "no second setup ran")

        os.kill(setup, signal.SIGKILL)
        self.assertTrue(esperar(lambda: not vivo(setup)), "the setup has ended")
        self.pulsar(ventana, "reintentar")
        self.assertEqual(self.js('await esperar(() => pantalla() === "s-listo"); return true;'),
                         True)
        self.assertEqual(self.corridas(), "/S\n/S\n")

    def soltar_en_medio(self, ventana, que, orden="soltar"):
        """Drops `que` (a URI, or text with "soltar-texto") onto the middle of the window, once its
        page is drawn; the page must still be there."""
        self.js("""await document.fonts.ready;
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));""")
        g = geometria(ventana)
        # The drag's source is a toolkit program too: it lives in the test's home.
        soltar = subprocess.run([str(VENTANA_X), orden, str(g["X"] + g["WIDTH"] // 2),
                                 str(g["Y"] + g["HEIGHT"] // 2), que], env=self.env, timeout=30)
        self.assertEqual(soltar.returncode, 0, "the window took the drop")
        self.assertIn("ok", self.js('return await llamar("estado");', 15), "the page is still there")

    def test_nothing_dropped_replaces_the_page(self):
        soltado = self.raiz / "soltado.html"
        soltado.write_text("<!doctype html><script>fetch('http://127.0.0.1:%d/reemplazada')"
                           "</script>" % PUERTO)
        enlace = "http://127.0.0.1:%d/reemplazada" % PUERTO
        p = self.lanzar(PRUEBA)
        ventana = self.ventana(p)
        for orden, que in [("soltar", soltado.as_uri()), ("soltar", enlace),
                           ("soltar-texto", enlace)]:
            with self.subTest(que=que, orden=orden):
                self.soltar_en_medio(ventana, que, orden)
                self.assertNotIn("/reemplazada", self.servidor.rutas)
        self.assertIsNone(p.poll())

    def test_the_window_never_leaves_its_page(self):
        """Another page would leave the frameless window without its title bar, its close
        button and a way back: a link dropped onto it, or a script, takes it nowhere."""
        p = self.lanzar(PRUEBA)
        self.soltar_en_medio(self.ventana(p), f"http://127.0.0.1:{PUERTO}/soltada")
        self.js_aparte(f'location.href = "http://127.0.0.1:{PUERTO}/por-guion";')
        time.sleep(1.5)
        self.assertIn("ok", self.js('return await llamar("estado");', 15), "the page is still there")
        self.assertEqual([r for r in self.servidor.rutas if r in ("/soltada", "/por-guion")], [])
        self.assertIsNone(p.poll())


class SinPantalla(unittest.TestCase):
    def test_one_spanish_line_before_the_report(self):
        raiz, env = hogar_temporal("instalador-sin-pantalla-")
        self.addCleanup(shutil.rmtree, raiz, ignore_errors=True)
        env.pop("WAYLAND_DISPLAY", None)
        for display, nombrada in [(None, "DISPLAY y WAYLAND_DISPLAY sin definir"),
                                  (":4321", "DISPLAY=:4321")]:
            env.pop("DISPLAY", None)
            if display:
                env["DISPLAY"] = display
            r = subprocess.run([str(PRODUCCION)], env=env, capture_output=True, text=True,
                               timeout=30)
            self.assertEqual(r.returncode, 101)
            lineas = r.stderr.splitlines()
            self.assertEqual(lineas[0], f"No se pudo abrir la pantalla ({nombrada}): el programa"
                             " necesita un escritorio gráfico.")
            self.assertIn("no se pudo iniciar el instalador de Corvanil: failed to initialise"
                          " GTK: cannot open display", r.stderr)


class PuertoTomado(unittest.TestCase):
    def test_a_taken_port_fails_at_once_and_leaves_nothing_behind(self):
        caso = Instalador()
        self.addCleanup(caso.doCleanups)
        comprobar_puerto_tomado(self, PUERTO, caso.setUp)


if __name__ == "__main__":
    unittest.main()
