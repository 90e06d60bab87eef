"""The installer page alone in a bare WebKitGTK web view (navegador_prueba), under Xvfb: without a
host it gives its fixed answers; against a stand-in host it follows the installer's answers. Every
screen is saved at 820x520 in $CAPTURAS."""
import json
import os
import pathlib
import select
import shutil
import subprocess
import unittest

from hogar_temporal import hogar_temporal
from procesos import terminar_hogar

NAVEGADOR = os.environ["NAVEGADOR"]
PAGINA = pathlib.Path(os.environ["PAGINA"]).resolve().as_uri()
CAPTURAS = pathlib.Path(os.environ["CAPTURAS"])

# Prepended to every script the test runs in the page.
AYUDA = """
const dormir = ms => new Promise(r => setTimeout(r, ms));
const esperar = async (f, ms = 20000) => {
  const fin = performance.now() + ms;
  while (!f()) {
    if (performance.now() > fin) throw new Error("timed out waiting for " + f);
    await dormir(20);
  }
};
const texto = id => document.getElementById(id).textContent;
const pantalla = () => document.querySelector(".pantalla.ver").id;
const pasos = () => ["p1", "p2", "p3"].map(id => document.getElementById(id).className);
const quieta = async () => {
  const finitas = document.getAnimations().filter(a => a.effect.getTiming().iterations !== Infinity);
  await Promise.allSettled(finitas.map(a => a.finished));
  await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
};
"""

TEXTOS = ["version", "eyebrow", "titulo", "intro", "instalar", "titulo-listo"]
INTRO_INSTALAR = ("Vende, cobra y lleva tu inventario desde este computador. Si se cae el "
                  "internet, sigues trabajando: todo se sube solo cuando vuelve.")
VERSION = os.environ["CORVANIL_VERSION"]
CONSERVAN = f"Vas a instalar la versión {VERSION}. Tus datos y tu sesión se conservan."
MENSAJES = [(8, "Preparando archivos…"), (30, "Copiando Corvanil…"),
            (62, "Creando accesos directos…"), (84, "Terminando…")]


def anfitrion(estado):
    """A stand-in for the installer's page API: it notes every call with the screen shown at
    that moment, answers "estado" with `estado` (None: rejects it) and leaves "instalar"
    pending in window.pendiente."""
    respuesta = ("Promise.reject('estado refused')" if estado is None
                 else f"Promise.resolve({json.dumps(estado)})")
    return f"""
window.llamadas = [];
window.__TELA__ = {{ core: {{ invoke: function (cmd, args) {{
  var vista = document.querySelector(".pantalla.ver");
  window.llamadas.push({{ cmd: cmd, args: args === undefined ? null : args, vista: vista && vista.id }});
  if (cmd === "estado") return {respuesta};
  if (cmd === "instalar")
    return new Promise(function (si, no) {{ window.pendiente = {{ si: si, no: no }}; }});
  return Promise.resolve(null);
}} }} }};
"""


class Navegador:
    def __init__(self):
        # Its web view keeps its data and caches in a throw-away home.
        self.raiz, env = hogar_temporal("corvanil-pagina-")
        self.p = subprocess.Popen([NAVEGADOR], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, env=env)

    def orden(self, **orden):
        self.p.stdin.write(json.dumps(orden) + "\n")
        self.p.stdin.flush()
        if not select.select([self.p.stdout], [], [], 60)[0]:
            raise AssertionError(f"no answer to {orden}")
        respuesta = json.loads(self.p.stdout.readline() or "null")
        if respuesta is None or "error" in respuesta:
            raise AssertionError(f"{orden} failed: {respuesta}")
        return respuesta

    def js(self, cuerpo):
        return self.orden(js=AYUDA + cuerpo)["ok"]

    def abrir(self, url=PAGINA, antes=None):
        self.orden(abrir=url, antes=antes)
        self.js("await document.fonts.ready; await quieta();")

    def foto(self, nombre):
        self.js("await quieta();")
        CAPTURAS.mkdir(parents=True, exist_ok=True)
        tamano = self.orden(foto=str(CAPTURAS / f"{nombre}.png"))["ok"]
        assert tamano == [820, 520], tamano

    def clic(self, x, y, boton=1):
        return self.orden(clic=[x, y], boton=boton)["menus"]

    def cerrar(self):
        self.p.stdin.close()
        try:
            self.p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
        self.p.stdout.close()
        terminar_hogar(self.raiz / "local")  # its web engine's helpers, which may outlive it
        shutil.rmtree(self.raiz, ignore_errors=True)


class Prueba(unittest.TestCase):
    def setUp(self):
        self.nav = Navegador()
        self.addCleanup(self.nav.cerrar)


class SinAnfitrion(Prueba):
    """Opened alone, as in a plain browser: there is no page API object."""

    def setUp(self):
        super().setUp()
        self.nav.abrir()

    def test_fixed_answers_and_an_install_that_succeeds_at_once(self):
        self.assertEqual(self.nav.js(f"return {json.dumps(TEXTOS)}.map(texto);"), [
            "Corvanil para Linux · v0.0.0", "Instalación", "Bienvenido a Corvanil",
            INTRO_INSTALAR, "Instalar", "Corvanil quedó instalado"])
        self.assertEqual(self.nav.js("return document.getElementById('version').innerText;"),
                         "CORVANIL PARA LINUX · V0.0.0")
        # What the page promises names this system's own places.
        self.assertEqual(self.nav.js("return [document.querySelector('.nota').textContent, "
                                     "document.querySelector('#s-listo p').textContent];"),
                         ["Se instala solo para tu usuario · no pide permisos de administrador",
                          "Lo encuentras en el menú de aplicaciones y en el escritorio. Al "
                          "abrirlo, entra con tu cuenta."])
        self.assertEqual(self.nav.js("return [pantalla(), pasos()];"),
                         ["s-bienvenida", ["activo", "", ""]])
        self.nav.foto("bienvenida")

        r = self.nav.js("""
const vistos = [];
let listo = null;
new MutationObserver(() => vistos.push([texto("porcentaje"), performance.now()]))
  .observe(document.getElementById("porcentaje"), { childList: true });
new MutationObserver(() => { listo = listo || performance.now(); })
  .observe(document.getElementById("s-listo"), { attributes: true });
document.getElementById("instalar").click();
const alHacerClic = [pantalla(), pasos()];
await esperar(() => vistos.length > 0);
const al100 = [pantalla(), texto("mensaje"), document.getElementById("relleno").style.width];
await esperar(() => listo !== null);
return { alHacerClic, al100, vistos: vistos.map(v => v[0]), espera: listo - vistos[0][1],
         final: [pantalla(), pasos()] };
""")
        self.assertEqual(r["alHacerClic"], ["s-instalando", ["hecho", "activo", ""]])
        self.assertEqual(r["vistos"], ["0 %", "100 %"], "no tick between empty and full")
        self.assertEqual(r["al100"], ["s-instalando", "Listo", "100%"])
        self.assertGreaterEqual(r["espera"], 490, "the done screen comes 500 ms after 100 %")
        self.assertEqual(r["final"], ["s-listo", ["hecho", "hecho", "activo"]])
        self.nav.foto("listo")

        # Without a host the finish and window buttons do nothing.
        self.assertEqual(self.nav.js("""
for (const id of ["terminar", "minimizar", "cerrar"]) document.getElementById(id).click();
await dormir(300);
return pantalla();"""), "s-listo")

    def test_both_faces_load_and_hold_every_character_of_the_page(self):
        r = self.nav.js("""
const caras = {};
document.fonts.forEach(f => { caras[f.family.replace(/"/g, "")] = f.status; });
// A character a face lacks comes from the next family, so its width follows that family.
const lienzo = document.createElement("canvas").getContext("2d");
const ancho = (c, pila) => { lienzo.font = "40px " + pila; return lienzo.measureText(c).width; };
const falta = cara => c => ancho(c, `"${cara}", monospace`) !== ancho(c, `"${cara}", serif`);
const propios = document.documentElement.outerHTML + "ñÑüÜ¿¡ÁÉÍÓÚ«»";
const todos = [...new Set(propios.replace(/[\\r\\n\\t]/g, ""))];
return { caras, cuantos: todos.length,
         faltan: ["Bricolage", "Hanken"].map(cara => todos.filter(falta(cara)).join("")),
         control: ["Bricolage", "Hanken"].map(cara => falta(cara)("ŋ")) };
""")
        self.assertEqual(r["caras"], {"Bricolage": "loaded", "Hanken": "loaded"})
        self.assertEqual(r["control"], [True, True], "a character outside the subsets is seen")
        self.assertGreater(r["cuantos"], 90)
        self.assertEqual(r["faltan"], ["", ""])

    def test_layout_drag_regions_and_a_long_detail_cut_off(self):
        r = self.nav.js("""
const caja = s => { const b = document.querySelector(s).getBoundingClientRect();
                    return [b.x, b.y, b.width, b.height]; };
const antes = [".lado", ".contenido", ".barra", "#s-bienvenida"].map(caja);
// The framework drags only for a press whose target carries the mark itself.
const arrastra = (x, y) => document.elementFromPoint(x, y).hasAttribute("data-tela-drag-region");
const arrastre = [[150, 300], [280, 100], [560, 20], [60, 62], [80, 127], [150, 418], [753, 20]]
  .map(([x, y]) => arrastra(x, y));
document.getElementById("detalle").textContent = "Falló la instalación. ".repeat(200);
ver("error", 2);
await quieta();
return { antes, arrastre, despues: [".lado", ".contenido", ".barra"].map(caja),
         pie: caja("#version"), alto: document.scrollingElement.scrollHeight };
""")
        self.assertEqual(r["antes"], [[1, 1, 300, 518], [301, 1, 518, 518], [301, 1, 518, 40],
                                      [301, 41, 518, 478]])
        # The panel's own background and the top bar's strip drag; the logo, the product name,
        # a step and the minimise button do not.
        self.assertEqual(r["arrastre"], [True, True, True, False, False, False, False])
        # The detail pushes the footer row out of sight and stretches nothing else.
        self.assertEqual(r["despues"], r["antes"][:3])
        self.assertLess(r["pie"][1] + r["pie"][3], 519, "the version footer stays in view")
        self.assertEqual(r["alto"], 520, "nothing scrolls")
        self.nav.foto("error-detalle-largo")

    def test_no_context_menu_anywhere(self):
        # Counts the requests that reach the page, so that a press landing elsewhere is seen.
        self.nav.js("window.pedidos = 0; "
                    "addEventListener('contextmenu', () => { window.pedidos++; }, true);")
        puntos = [(150, 300), (60, 62), (150, 490), (727, 468), (560, 250), (793, 20), (600, 20)]
        for x, y in puntos:
            self.assertEqual(self.nav.clic(x, y, boton=3), 0, f"right click at {x},{y}")
        self.nav.clic(560, 250)
        self.assertEqual(self.nav.orden(tecla="Menu")["menus"], 0, "the keyboard's menu key")
        self.assertEqual(self.nav.js("return window.pedidos;"), len(puntos) + 1)
        # The same clicks do open a menu on a page that lets them.
        self.nav.abrir("data:text/html,<p style='font-size:90px'>texto</p>")
        self.assertEqual(self.nav.clic(150, 60, boton=3), 1)


class ConAnfitrion(Prueba):
    """Against a stand-in for the installer's page API."""

    def test_wording_follows_the_estado_answer(self):
        instalada = {"version": VERSION, "instalada": True}
        actualizar = ["Actualización", "Actualiza Corvanil"]
        casos = [
            ({**instalada, "version_instalada": "0.5.9"}, f"Corvanil para Linux · v{VERSION}",
             [*actualizar, "Tienes la versión 0.5.9. " + CONSERVAN, "Actualizar",
              "Corvanil quedó actualizado"]),
            ({**instalada, "version_instalada": ""}, f"Corvanil para Linux · v{VERSION}",
             [*actualizar, CONSERVAN, "Actualizar", "Corvanil quedó actualizado"]),
            ({**instalada, "version_instalada": None}, f"Corvanil para Linux · v{VERSION}",
             [*actualizar, CONSERVAN, "Actualizar", "Corvanil quedó actualizado"]),
            ({"version": VERSION, "instalada": False, "version_instalada": None},
             f"Corvanil para Linux · v{VERSION}",
             ["Instalación", "Bienvenido a Corvanil", INTRO_INSTALAR, "Instalar",
              "Corvanil quedó instalado"]),
            (None, "Corvanil para Linux",
             ["Instalación", "Bienvenido a Corvanil", INTRO_INSTALAR, "Instalar",
              "Corvanil quedó instalado"]),
        ]
        for estado, pie, textos in casos:
            with self.subTest(estado=estado):
                self.nav.abrir(antes=anfitrion(estado))
                r = self.nav.js(f"return [{json.dumps(TEXTOS)}.map(texto), window.llamadas];")
                self.assertEqual(r[0], [pie, *textos])
                self.assertEqual(r[1], [{"cmd": "estado", "args": None, "vista": "s-bienvenida"}])
                if estado == casos[0][0]:
                    self.nav.foto("bienvenida-actualizar")

    def test_timed_bar_failure_retry_and_finish(self):
        estado = {"version": VERSION, "instalada": True, "version_instalada": "0.5.9"}
        self.nav.abrir(antes=anfitrion(estado))
        self.nav.js("""
window.registro = [];
new MutationObserver(() => {
  const ahora = [texto("porcentaje"), texto("mensaje"), document.getElementById("relleno").style.width];
  if (JSON.stringify(ahora) !== JSON.stringify(window.registro.at(-1))) window.registro.push(ahora);
}).observe(document.getElementById("porcentaje"), { childList: true });
document.getElementById("instalar").click();
""")
        self.nav.js('await esperar(() => texto("porcentaje") === "48 %");')
        self.nav.foto("instalando")
        registro = self.nav.js("""
await esperar(() => texto("porcentaje") === "92 %");
await dormir(1200);
return window.registro;""")
        # The climb: 6 a tick to 60, then 2 a tick, resting at 92 while the answer waits.
        valores = [0] + list(range(6, 61, 6)) + list(range(62, 93, 2))
        esperado = []
        for v in valores:
            alcanzados = [m for umbral, m in MENSAJES if umbral <= v]
            mensaje = alcanzados[-1] if alcanzados else "Preparando archivos…"
            esperado.append([f"{v} %", mensaje, f"{v}%"])
        self.assertEqual(registro, esperado)

        error = 'No se pudo ejecutar <b>setup</b> & "x"\nsegunda línea'
        r = self.nav.js(f"""
window.pendiente.no({json.dumps(error)});
await esperar(() => pantalla() === "s-error");
const detalle = document.getElementById("detalle");
return [detalle.textContent, detalle.children.length, pasos(), texto("porcentaje")];""")
        self.assertEqual(r, [error, 0, ["hecho", "activo", ""], "92 %"])
        self.nav.foto("error")

        r = self.nav.js("""
document.getElementById("salir").click();
await dormir(100);
const tras_salir = pantalla();
document.getElementById("reintentar").click();
return [tras_salir, pantalla(), pasos(), texto("porcentaje"), texto("mensaje"),
        document.getElementById("relleno").style.width];""")
        self.assertEqual(r, ["s-error", "s-instalando", ["hecho", "activo", ""], "0 %",
                             "Preparando archivos…", "0%"])

        r = self.nav.js("""
window.pendiente.si(null);
await esperar(() => pantalla() === "s-listo");
return [texto("titulo-listo"), pasos()];""")
        self.assertEqual(r, ["Corvanil quedó actualizado", ["hecho", "hecho", "activo"]])
        self.nav.foto("listo-actualizado")

        llamadas = self.nav.js("""
document.getElementById("terminar").click();
document.querySelector(".check").click();
document.getElementById("terminar").click();
document.getElementById("minimizar").click();
document.getElementById("cerrar").click();
return window.llamadas;""")
        self.assertEqual([(c["cmd"], c["vista"]) for c in llamadas], [
            ("estado", "s-bienvenida"),
            ("instalar", "s-instalando"),  # the welcome screen is gone before the call
            ("cerrar", "s-error"),
            ("instalar", "s-instalando"),
            ("abrir", "s-listo"),
            ("cerrar", "s-listo"),  # the box unticked by a click on its label
            ("minimizar", "s-listo"),
            ("cerrar", "s-listo"),
        ])
        self.assertTrue(all(c["args"] is None for c in llamadas), "no command gets arguments")


if __name__ == "__main__":
    unittest.main()
