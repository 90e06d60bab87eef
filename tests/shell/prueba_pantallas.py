"""The shell's window on screens of its own: on a till's X session with no window manager (a
kiosk) it fills the screen by itself, whatever the screen's size; under a window manager it is
maximized by it and restores to its own size. Pictures of each screen in the build folder."""
import os
import re
import subprocess
import unittest
from urllib.parse import parse_qsl, urlsplit

from espera import LIMITE, esperar
from sesion import VENTANA_X, Sesion, captura


class Pantalla:
    """An X server of its own with one screen of the given size, until `cerrar`."""

    def __init__(self, ancho, alto, entorno):
        leer, escribir = os.pipe()
        # -noreset: a server that resets when its last client leaves drops those that come next.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(escribir), "-screen", "0", f"{ancho}x{alto}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(escribir,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(escribir)
        # The server writes its display's number once it takes connections; nothing if it fails.
        with os.fdopen(leer) as numero:
            self.numero = numero.readline().strip()
        if not self.numero:
            self.cerrar()
            raise RuntimeError(f"no X server of {ancho}x{alto} could be started")
        self.env = dict(entorno, DISPLAY=f":{self.numero}")

    def orden(self, *orden):
        return subprocess.run(orden, env=self.env, capture_output=True, text=True,
                              timeout=LIMITE).stdout

    def ventanas(self, pid):
        return self.orden("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                          "--name", ".*").split()

    def geometria(self, ventana):
        """[x, y, width, height] of the window on the screen."""
        campos = dict(re.findall(r"(\w+)=(\d+)",
                                 self.orden("xdotool", "getwindowgeometry", "--shell", ventana)))
        return [int(campos.get(c, -1)) for c in ("X", "Y", "WIDTH", "HEIGHT")]

    def cerrar(self):
        self.xvfb.terminate()
        self.xvfb.wait()


class Pantallas(unittest.TestCase):
    def setUp(self):
        self.s = Sesion()
        self.addCleanup(self.s.cerrar)

    def pantalla(self, ancho, alto):
        pantalla = Pantalla(ancho, alto, self.s.env)
        self.addCleanup(pantalla.cerrar)
        return pantalla

    def ventana(self, pantalla):
        """The shell started on `pantalla`, and its one window once the page has been drawn."""
        dibujadas = len(self.s.peticiones("/prueba/dibujada"))
        p = self.s.lanzar(entorno={"DISPLAY": pantalla.env["DISPLAY"]})
        self.assertTrue(self.s.esperar_peticiones("/prueba/dibujada", dibujadas + 1),
                        "the page is drawn")
        ventanas = esperar(lambda: pantalla.ventanas(p.pid))
        self.assertEqual(len(ventanas), 1, "one window")
        return p, ventanas[0]

    def medida(self, condicion):
        """The first size [width, height] the page tells it was drawn at that meets
        `condicion`, once it has."""
        def medidas():
            return [[int(v) for _, v in parse_qsl(urlsplit(m["ruta"]).query)]
                    for m in self.s.peticiones("/prueba/medida")]
        return esperar(lambda: next((m for m in medidas() if condicion(*m)), None))

    def mostrada_a(self, ancho, alto):
        """True once the page has been drawn at that size."""
        return self.medida(lambda a, b: [a, b] == [ancho, alto]) is not None

    def test_without_a_window_manager_the_window_fills_the_screen_itself(self):
        # Two common till screens, both below the window's own size, and one below its minimum,
        # where it keeps to the screen rather than to the minimum: nobody could move it there.
        for ancho, alto, minimo in [(1366, 768, "1000 by 640"), (1280, 800, "1000 by 640"),
                                    (800, 600, "800 by 600")]:
            with self.subTest(pantalla=f"{ancho}x{alto}"):
                pantalla = self.pantalla(ancho, alto)
                p, ventana = self.ventana(pantalla)
                try:
                    self.assertTrue(self.mostrada_a(ancho, alto), "the page fills the screen: "
                                    f"{self.s.peticiones('/prueba/medida')}")
                    self.assertEqual(pantalla.geometria(ventana), [0, 0, ancho, alto])
                    propiedades = pantalla.orden("xprop", "-id", ventana)
                    self.assertIn(f"program specified minimum size: {minimo}", propiedades)
                    self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", propiedades)
                    captura(f"sin_gestor_{ancho}x{alto}", pantalla.env)
                finally:
                    # The next screen's shell is a first launch of its own.
                    p.kill()
                    p.wait()

    def test_under_a_window_manager_it_maximizes_the_window_and_restores_its_own_size(self):
        pantalla = self.pantalla(1920, 1080)
        gestor = subprocess.Popen(["openbox", "--sm-disable"], env=pantalla.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(gestor.wait)
        self.addCleanup(gestor.terminate)
        self.assertTrue(esperar(lambda: "window id #" in pantalla.orden(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK")), "the window manager is up")
        _, ventana = self.ventana(pantalla)

        def estado():
            return pantalla.orden("xprop", "-id", ventana, "_NET_WM_STATE")

        # As wide as the screen, below the window manager's title bar.
        maximizada = self.medida(lambda ancho, alto: ancho == 1920)
        self.assertTrue(maximizada, "maximized by the window manager")
        self.assertEqual(pantalla.geometria(ventana)[2:], maximizada)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", estado())
        captura("gestor_maximizada", pantalla.env)
        subprocess.run([str(VENTANA_X), "restaurar", ventana], env=pantalla.env, check=True,
                       timeout=LIMITE)
        self.assertTrue(self.mostrada_a(1366, 820), "restored to its own size")
        self.assertNotIn("MAXIMIZED", estado())
        captura("gestor_restaurada", pantalla.env)

if __name__ == "__main__":
    unittest.main()
