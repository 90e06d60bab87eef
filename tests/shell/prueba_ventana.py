"""The shell's window when things go wrong: a page that cannot be reached, the web view's own
keys, the dialogs of the page. Real clicks and key presses under Xvfb; pictures in the build
folder's capturas/."""
import json
import os
import queue
import socket
import subprocess
import threading
import unittest

import aplicacion_demo
import aviso
from puntero import geometria, mover, raton
from red_propia import hay_ruta_por_defecto, ruta_por_defecto
from sesion import CERTIFICADOS, LIMITE, PUERTO, VENTANA_X, Sesion, captura, esperar

AVISO_DESCARGA = ("No se pudo descargar la actualización. Revisa el internet e inténtalo de nuevo "
                  "más tarde.")

VERDE = "22aa66"
PAGINA_VERDE = ("<!doctype html><title>verde</title>"
                "<body style='margin:0;height:100vh;background:#%s'></body>" % VERDE)
OTRO_PUERTO = PUERTO + 1
# The window also tries again by itself 30 s after a failure: what loads the page well before
# that is what the test did.
ANTES_DEL_RELOJ = 15
# A page with a sale open: it asks before it is left.
PAGINA_CON_VENTA = PAGINA_VERDE + (
    "<script>addEventListener('beforeunload', (e) => { e.preventDefault();"
    " e.returnValue = ''; });</script>")


def tras_dibujar(guion):
    """A page that runs `guion` once it is drawn: a dialog holds the page's process, drawing
    included."""
    return PAGINA_VERDE + ("<script>addEventListener('load', () => requestAnimationFrame(() =>"
                           " requestAnimationFrame(() => { %s })));</script>" % guion)


class Cortante:
    """Stands where the web application was: takes each connection and closes it at once, so
    that every try of the window fails, and is counted."""

    def __init__(self):
        self.veces = 0
        self.escucha = socket.socket()
        self.escucha.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.escucha.bind(("127.0.0.1", PUERTO))
        self.escucha.listen(16)
        threading.Thread(target=self._atender, daemon=True).start()

    def _atender(self):
        while True:
            try:
                conexion, _ = self.escucha.accept()
            except OSError:
                return
            self.veces += 1
            conexion.close()

    def cerrar(self):
        try:
            self.escucha.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.escucha.close()


def teclas(*orden):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *orden], check=True, timeout=10)


def columna(ventana, x):
    return aviso.columna(VENTANA_X, ventana, x)


def boton_del_aviso(ventana):
    return aviso.boton_del_aviso(VENTANA_X, ventana, (VERDE, "ffffff"))


class Retenidas:
    """Serves "/" as loads that fail: the server holds each until the test lets it go, then ends
    it unanswered, so that the test sees the window while the try is under way."""

    def __init__(self):
        self.llegadas = queue.Queue()
        self.pagina = None  # once set, what "/" serves instead
        self.cerrada = threading.Event()

    def __call__(self):
        if self.pagina:
            return self.pagina
        soltar = threading.Event()
        self.llegadas.put(soltar)
        while not (soltar.wait(0.05) or self.cerrada.is_set()):
            pass
        return False

    def cerrar(self):
        """Lets every try go, now and later: the server can then stop."""
        self.cerrada.set()

    def llegada(self, segundos=LIMITE):
        """The next try that reached the server, to let go with set(); None if none came."""
        try:
            return self.llegadas.get(timeout=segundos)
        except queue.Empty:
            return None


def se_ve_la_pagina(ventana):
    colores = columna(ventana, geometria(ventana)["WIDTH"] // 2)
    return bool(colores) and set(colores) == {VERDE}


class Ventana(unittest.TestCase):
    def sesion(self, escuchando=True):
        s = Sesion(escuchando)
        self.addCleanup(s.cerrar)
        return s

    def ventana(self, s, p):
        ventanas = esperar(lambda: s.ventanas(p.pid), 30)
        self.assertEqual(len(ventanas), 1, "one window")
        subprocess.run(["xdotool", "windowfocus", "--sync", str(ventanas[0])], check=True,
                       timeout=10)
        return ventanas[0]

    def aviso(self, ventana):
        boton = esperar(lambda: boton_del_aviso(ventana), 30)
        if not boton:
            captura("sin_aviso")  # what stood there instead, for whoever reads the failure
        self.assertTrue(boton, "the notice stands in place of the page")
        return boton

    def pulsar(self, ventana, x, y):
        """Presses the notice's button at (x, y) as a hand does: the pointer comes onto it from
        the notice's ground, the button lights up once it sees the pointer, then the click."""
        g = geometria(ventana)

        def color():
            colores = columna(ventana, x - g["X"])
            return colores[y - g["Y"]] if colores else None
        mover(x, y + 40)
        quieto = esperar(color)
        mover(x, y)
        self.assertTrue(esperar(lambda: color() != quieto, 10), "the button sees the pointer")
        raton("click", 1)

    def principal(self, s, p):
        """The shell's window, whose page may have a dialog open already: the widest of its
        windows."""
        ventanas = esperar(lambda: s.ventanas(p.pid), 30)
        self.assertTrue(ventanas, "a window")
        return max(ventanas, key=lambda v: geometria(v)["WIDTH"])

    def dialogos(self, s, p, principal):
        return [v for v in s.ventanas(p.pid) if v != principal]

    def siguiente(self, s, vistos):
        """What the dialog that the shell shows after its first `vistos` shows, once drawn."""
        nuevos = esperar(lambda: s.dialogos()[vistos:])
        self.assertTrue(nuevos, "a dialog")
        ventana = nuevos[0]["ventana"]
        # Its text begins 18 pixels in: some of these columns cross it.
        dibujado = lambda: any(len(set(columna(ventana, x))) > 1 for x in (20, 24, 28, 32))
        self.assertTrue(esperar(dibujado), "drawn")
        return nuevos[0]

    def parar_bucle(self, s, texto, vistos=0):
        """Answers the page's alerts `texto` 0, 1, ... until one offers the box, which is ticked
        and answered: the page's dialogs stop. How many the page showed."""
        n = 0
        while True:
            dialogo = self.siguiente(s, vistos + n)
            self.assertEqual(dialogo["textos"], [f"{texto} {n}"])
            if dialogo["casilla"]:
                break
            self.pulsar_tecla(dialogo["ventana"], "Return")
            n += 1
        # However soon each came after the one before, the first two are never offered it.
        self.assertGreaterEqual(n, 2, "the box from the third")
        self.assertEqual(dialogo["casilla"], "No mostrar más mensajes de esta página")
        s.captura("alerta_repetida")
        self.pulsar_tecla(dialogo["ventana"], "shift+Tab")
        teclas("space", "Return")
        return n + 1

    def alerta_de_actualizacion(self, s, vistos, foto):
        """The update's alert, the dialog after the first `vistos`: its picture, then answered."""
        alerta = self.siguiente(s, vistos)
        self.assertEqual((alerta["titulo"], alerta["textos"], alerta["casilla"]),
                         ("Corvanil", [AVISO_DESCARGA], ""))
        s.captura(foto)
        self.pulsar_tecla(alerta["ventana"], "Return")

    def pulsar_tecla(self, ventana, tecla):
        """`tecla` pressed in `ventana`, which has the keyboard then."""
        subprocess.run(["xdotool", "windowfocus", "--sync", str(ventana)], check=True, timeout=10)
        teclas(tecla)

    def tocar(self, ventana):
        """A click on the page, as a user's: only then may the page ask before it is left."""
        g = geometria(ventana)
        mover(g["X"] + 200, g["Y"] + 200)
        raton("click", 1)

    def cortar(self, s):
        """The web application goes; every connection to its port is cut."""
        s.servidor.detener()
        cortante = Cortante()
        self.addCleanup(cortante.cerrar)
        return cortante

    def servidor_aparte(self, s, certificado, clave, inicio=PAGINA_VERDE):
        """A second web server, on another port, serving `inicio` at "/"; the paths it was asked
        for."""
        otro = aplicacion_demo.servir(OTRO_PUERTO, CERTIFICADOS / certificado,
                                      CERTIFICADOS / clave, registro=str(s.raiz / "otro.jsonl"))
        otro.inicio = lambda: inicio
        threading.Thread(target=otro.serve_forever, daemon=True).start()
        self.addCleanup(otro.server_close)
        self.addCleanup(otro.shutdown)
        registro = s.raiz / "otro.jsonl"
        return lambda: ([json.loads(l)["ruta"] for l in registro.read_text().splitlines()]
                        if registro.exists() else [])

    def test_nothing_listening_shows_the_notice_and_reintentar_loads_the_page(self):
        s = self.sesion(escuchando=False)
        p = s.lanzar()
        ventana = self.ventana(s, p)
        x, y = self.aviso(ventana)
        s.captura("pagina_inalcanzable")
        s.escuchar()
        s.servidor.inicio = lambda: PAGINA_VERDE
        self.pulsar(ventana, x, y)
        self.assertTrue(s.esperar_peticiones("/", 1, ANTES_DEL_RELOJ),
                        "Reintentar loads the page" +
                        ("; the notice still stands" if boton_del_aviso(ventana) else ""))
        self.assertTrue(esperar(lambda: se_ve_la_pagina(ventana)), "the notice goes")
        self.assertIsNone(p.poll())

    def test_many_tries_by_hand_keep_the_notice_up_until_the_page_is_back(self):
        s = self.sesion()
        retenidas = Retenidas()
        s.servidor.inicio = retenidas
        self.addCleanup(retenidas.cerrar)
        p = s.lanzar()
        ventana = self.ventana(s, p)
        retenidas.llegada().set()
        self.aviso(ventana)

        def clic():
            x, y = boton_del_aviso(ventana) or (None, None)
            if x is not None:
                mover(x, y + 40)
                mover(x, y)
                raton("click", 1)
                mover(x, y + 40)

        memoria = s.memoria(p.pid)
        for vez in range(20):
            with self.subTest(vez=vez):
                # Pressed until a try starts: a press while the last one is still under way
                # does nothing.
                intento = esperar(lambda: (clic() if vez % 2 else teclas("F5")) or
                                  retenidas.llegada(0.2))
                self.assertTrue(intento, "a try")
                # Until it ends: the notice, never the page before it nor an empty window.
                de_pie = boton_del_aviso(ventana)
                if vez == 1:
                    s.captura("aviso_esperando")
                intento.set()
                self.assertTrue(de_pie, "the notice stands")
        # A web view taken out of its window and put back kept some 10 MiB a try.
        self.assertLess(s.memoria(p.pid) - memoria, 40 * 1024, "the tries kept no memory")
        retenidas.pagina = PAGINA_VERDE
        self.assertTrue(esperar(lambda: se_ve_la_pagina(ventana) or clic()),
                        "the page once it is back")
        self.assertEqual(len(s.peticiones("/")), 22, "one request a try")

    def test_f5_on_the_notice_loads_the_page_that_failed(self):
        # The page that worked leads to another server, which is not up yet.
        s = self.sesion()
        s.pagina_que_pide(f"https://127.0.0.1:{OTRO_PUERTO}/")
        p = s.lanzar()
        ventana = self.ventana(s, p)
        self.aviso(ventana)
        rutas = self.servidor_aparte(s, "servidor.pem", "servidor.key")
        teclas("F5")
        self.assertTrue(esperar(lambda: rutas() == ["/"], ANTES_DEL_RELOJ), "the page that failed")
        self.assertTrue(esperar(lambda: se_ve_la_pagina(ventana)), "the notice goes")
        self.assertEqual(len(s.peticiones("/")), 1, "not the page before it")

    def test_an_unsafe_connection_shows_the_notice(self):
        # The other server presents a certificate that is not one for it.
        s = self.sesion()
        s.pagina_que_pide(f"https://127.0.0.1:{OTRO_PUERTO}/")
        rutas = self.servidor_aparte(s, "firma.pem", "firma.key")
        p = s.lanzar()
        ventana = self.ventana(s, p)
        self.aviso(ventana)
        s.captura("conexion_insegura")
        self.assertEqual(rutas(), [], "nothing reached the server")

    @unittest.skipUnless(os.environ.get("RED_PROPIA") == "1" and not hay_ruta_por_defecto(),
                         "needs a network namespace of its own, where the network can come up")
    def test_the_window_tries_again_when_the_network_comes_back(self):
        s = self.sesion(escuchando=False)
        p = s.lanzar()
        ventana = self.ventana(s, p)
        self.aviso(ventana)
        s.escuchar()
        s.servidor.inicio = lambda: PAGINA_VERDE
        ruta_por_defecto(True)
        self.addCleanup(ruta_por_defecto, False)
        self.assertTrue(s.esperar_peticiones("/", 1, ANTES_DEL_RELOJ), "loaded again")
        self.assertTrue(esperar(lambda: se_ve_la_pagina(ventana)), "the notice goes")

    def test_reload_keys_reach_the_server_unless_the_page_takes_them(self):
        s = self.sesion()
        # The page keeps F5 for itself the second time it is shown.
        s.servidor.inicio = lambda: PAGINA_VERDE + (
            "<script>if (%d) addEventListener('keydown', (e) => {"
            " if (e.key === 'F5') { e.preventDefault(); fetch('/prueba/f5'); } });</script>"
            % (len(s.peticiones("/")) == 5))
        p = s.lanzar()
        ventana = self.ventana(s, p)
        self.assertTrue(s.esperar_peticiones("/"))
        casos = [("F5", ""), ("ctrl+r", ""), ("ctrl+shift+r", "no-cache"), ("ctrl+F5", "no-cache"),
                 ("alt+r", None), ("F5", None)]
        for vez, (tecla, cache) in enumerate(casos, start=2):
            with self.subTest(tecla=tecla):
                self.assertTrue(esperar(lambda: se_ve_la_pagina(ventana)), "shown")
                teclas(tecla)
                if cache is None:
                    continue
                pedidas = s.esperar_peticiones("/", vez)
                self.assertTrue(pedidas, "loaded again")
                self.assertEqual(pedidas[-1]["cache"] == "no-cache", cache == "no-cache",
                                 "past the cache")
        self.assertTrue(s.esperar_peticiones("/prueba/f5"), "the page had the last F5")
        teclas("ctrl+r")
        self.assertTrue(s.esperar_peticiones("/", 6))
        self.assertEqual(len(s.peticiones("/")), 6, "neither Alt+R nor the page's F5 reloaded")

    def test_a_cancelled_reserved_path_shows_no_notice(self):
        # Asked for by the page, and reached through the server's redirect.
        s = self.sesion()
        s.servidor.redirigir["/prueba/redirigir"] = "/escritorio/entrar?por=redirigir"
        s.servidor.inicio = lambda: PAGINA_VERDE + (
            "<script>setTimeout(() => { location.href = '/escritorio/entrar';"
            " setTimeout(() => { location.href = '/prueba/redirigir';"
            " setTimeout(() => fetch('/prueba/despues'), 500); }, 500); }, 300);</script>")
        p = s.lanzar()
        ventana = self.ventana(s, p)
        self.assertTrue(esperar(lambda: len(s.abiertas_en_navegador()) == 2), "both were taken")
        self.assertTrue(s.esperar_peticiones("/prueba/despues"))
        # The view may be drawn again after the cancelled load: the page comes back, no notice.
        self.assertTrue(esperar(lambda: se_ve_la_pagina(ventana)), "the page")
        self.assertIsNone(boton_del_aviso(ventana), "no notice")

    def test_the_leave_question_comes_once_and_never_by_itself(self):
        s = self.sesion()
        s.servidor.inicio = lambda: PAGINA_CON_VENTA
        p = s.lanzar()
        principal = self.ventana(s, p)
        self.assertTrue(esperar(lambda: se_ve_la_pagina(principal)))
        self.tocar(principal)
        dialogos = lambda: self.dialogos(s, p, principal)

        # "Cancelar" leaves the page as it was.
        teclas("F5")
        pregunta = esperar(dialogos)
        self.assertEqual(len(pregunta), 1, "the question")
        s.captura("pregunta_salir")
        self.pulsar_tecla(pregunta[0], "Escape")
        self.assertTrue(esperar(lambda: not dialogos()))
        self.assertTrue(esperar(lambda: se_ve_la_pagina(principal)), "the page, never blank")
        self.assertEqual(len(s.peticiones("/")), 1, "not loaded again")

        # The server gone: F5, and Ctrl+R while the question stands, make one question.
        cortante = self.cortar(s)
        self.pulsar_tecla(principal, "F5")
        pregunta = esperar(dialogos)
        self.pulsar_tecla(principal, "ctrl+r")
        self.assertEqual(dialogos(), pregunta, "one question")
        self.pulsar_tecla(pregunta[0], "Return")
        x, y = self.aviso(principal)
        # Once left, no try asks again: neither the user's nor the window's own, which comes last
        # and so would come after a question still to come.
        for como in ("Reintentar", "F5", "the window's own"):
            with self.subTest(como):
                antes = cortante.veces
                if como == "Reintentar":
                    self.pulsar(principal, x, y)
                elif como == "F5":
                    self.pulsar_tecla(principal, "F5")
                esperar(lambda: dialogos() or cortante.veces > antes)
                self.assertEqual(dialogos(), [], "no question")
                self.assertGreater(cortante.veces, antes, "it tried again")
                x, y = self.aviso(principal)

    def test_alerts_one_after_another_never_lock_the_window(self):
        s = self.sesion()
        s.servidor.inicio = lambda: tras_dibujar(
            "for (let i = 0; i < 50; i++) alert('Aviso número ' + i); fetch('/prueba/fin');")
        p = s.lanzar()
        principal = self.principal(s, p)
        self.siguiente(s, 0)
        s.captura("alerta")
        # Ticked and answered: the page runs to its end without another dialog.
        vistos = self.parar_bucle(s, "Aviso número")
        self.assertTrue(s.esperar_peticiones("/prueba/fin"), "no more dialogs")
        self.assertEqual(self.dialogos(s, p, principal), [])
        self.assertEqual(len(s.dialogos()), vistos)
        # A new page has them again; and the window closes with one open.
        self.pulsar_tecla(principal, "F5")
        self.assertEqual(self.siguiente(s, vistos)["casilla"], "")
        subprocess.run([str(VENTANA_X), "cerrar", str(principal)], check=True, timeout=10)
        self.assertEqual(p.wait(LIMITE), 0, "the shell ends")

    def test_the_update_alert_shows_over_a_stopped_page_and_after_its_question(self):
        s = self.sesion()
        sin_firma = s.raiz / "sin-firma.exe"
        sin_firma.write_bytes(b"\x7fELF" + b"\0" * 1_100_000)
        s.servidor.paquete = str(sin_firma)
        # A loop the user stops, then the update; at the user's click, the update again and the
        # page's question while it runs. The page's own alert would catch the update's.
        s.servidor.inicio = lambda: tras_dibujar(
            "for (let i = 0; i < 50; i++) alert('Aviso ' + i);"
            " window.alert = (m) => fetch('/prueba/alerta?m=' + encodeURIComponent(m));"
            " location.href = '/escritorio/actualizar';"
            " addEventListener('click', () => { location.href = '/escritorio/actualizar';"
            " setTimeout(() => fetch('/prueba/cobrar?r=' + confirm('¿Cobrar?'))); });")
        p = s.lanzar()
        principal = self.principal(s, p)
        vistos = self.parar_bucle(s, "Aviso")
        self.alerta_de_actualizacion(s, vistos, "alerta_actualizacion_pagina_parada")

        self.assertTrue(esperar(lambda: self.dialogos(s, p, principal) == []))
        self.tocar(principal)
        pregunta = self.siguiente(s, vistos + 1)
        self.assertEqual(pregunta["textos"], ["¿Cobrar?"], "the page asks at the user's click")
        # The update has failed meanwhile: its alert waits for the answer.
        self.assertTrue(esperar(lambda: len(s.peticiones("/escritorio/actualizar")) == 2 and
                                not s.procesos_curl()), "downloaded again")
        self.assertEqual(len(s.dialogos()), vistos + 2, "one dialog at a time")
        self.pulsar_tecla(pregunta["ventana"], "Return")
        self.assertTrue(s.esperar_peticiones("/prueba/cobrar"))
        self.assertEqual(s.peticiones("/prueba/cobrar")[0]["ruta"], "/prueba/cobrar?r=true")
        self.alerta_de_actualizacion(s, vistos + 2, "alerta_actualizacion_tras_pregunta")
        self.assertTrue(esperar(lambda: self.dialogos(s, p, principal) == []))
        self.assertEqual(len(s.dialogos()), vistos + 3, "each failure's alert once")
        self.assertEqual(s.peticiones("/prueba/alerta"), [], "the page caught none")
        self.assertIsNone(p.poll(), "the shell keeps running")

    def test_a_huge_alert_shows_at_once_cut_and_within_reach(self):
        # Each text, and what the dialog shows of it.
        casos = [("'x'.repeat(4 << 20)", "x" * 1200 + "…", "alerta_enorme"),
                 ("'línea corta\\n'.repeat(350000)", "línea corta\n" * 19 + "línea corta…",
                  "alerta_muchas_lineas"),
                 ("'\\r'.repeat(5000)", "\r" * 19 + "…", "alerta_retornos"),
                 ("'\\u2028'.repeat(5000)", "\u2028" * 19 + "…", "alerta_separadores")]
        s = self.sesion()
        s.servidor.inicio = lambda: tras_dibujar(
            "".join(f"alert({texto}); " for texto, _, _ in casos) + "fetch('/prueba/fin');")
        p = s.lanzar()
        principal = self.principal(s, p)
        pantalla = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                  text=True, check=True, timeout=10).stdout.split()
        ancho, alto = int(pantalla[0]), int(pantalla[1])
        for vistos, (_, muestra, foto) in enumerate(casos):
            with self.subTest(foto):
                dialogo = self.siguiente(s, vistos)
                s.captura(foto)
                self.assertEqual(dialogo["textos"], [muestra])
                g = geometria(dialogo["ventana"])
                self.assertTrue(g["X"] >= 0 and g["Y"] >= 0 and g["X"] + g["WIDTH"] <= ancho and
                                g["Y"] + g["HEIGHT"] <= alto, "the dialog fits the screen")
                pide_ancho, pide_alto = dialogo["pide"]
                self.assertTrue(pide_ancho <= ancho and pide_alto <= alto,
                                "without being squeezed into it")
                # "Aceptar" takes a click of the pointer.
                x, y, w, h = dialogo["aceptar"]
                self.assertTrue(x >= 0 and y >= 0 and x + w <= ancho and y + h <= alto)
                mover(x + w // 2, y + h // 2)
                raton("click", 1)
                self.assertTrue(esperar(lambda: dialogo["ventana"] not in
                                        self.dialogos(s, p, principal)), "answered")
        self.assertTrue(s.esperar_peticiones("/prueba/fin"))

    def test_a_frame_of_another_origin_is_named(self):
        s = self.sesion()
        otra = ("<!doctype html><meta charset='utf-8'><script>"
                "alert('Tu equipo se ha bloqueado.');</script>")
        self.servidor_aparte(s, "servidor.pem", "servidor.key", inicio=otra)
        s.servidor.inicio = lambda: tras_dibujar(
            "alert('Tu equipo se ha bloqueado.'); const f = document.createElement('iframe');"
            f" f.src = 'https://127.0.0.1:{OTRO_PUERTO}/'; document.body.appendChild(f);")
        p = s.lanzar()
        self.principal(s, p)
        propio = self.siguiente(s, 0)
        self.assertEqual(propio["textos"], ["Tu equipo se ha bloqueado."])
        self.pulsar_tecla(propio["ventana"], "Return")
        ajeno = self.siguiente(s, 1)
        s.captura("alerta_de_otro_origen")
        quien = f"Una página incrustada en https://127.0.0.1:{OTRO_PUERTO} dice:"
        self.assertEqual(ajeno["textos"], [quien, "Tu equipo se ha bloqueado."], "who speaks")
        self.assertIn('WM_NAME(STRING) = "Corvanil"', s.propiedades(ajeno["ventana"]))

    def test_the_update_alert_is_the_window_s_own_dialog(self):
        s = self.sesion()
        sin_firma = s.raiz / "sin-firma.exe"
        sin_firma.write_bytes(b"\x7fELF" + b"\0" * 1_100_000)
        s.servidor.paquete = str(sin_firma)
        ida = [True]

        def inicio():
            if ida[0]:
                ida[0] = False
                # Once drawn: the alert holds the page's process, drawing included.
                return PAGINA_VERDE + (
                    "<script>addEventListener('load', () => requestAnimationFrame(() =>"
                    " requestAnimationFrame(() => location.href = '/escritorio/actualizar')));"
                    "</script>")
            return PAGINA_VERDE
        s.servidor.inicio = inicio
        p = s.lanzar()
        principal = self.principal(s, p)
        dialogo = self.siguiente(s, 0)["ventana"]
        props = s.propiedades(dialogo)
        self.assertIn('WM_NAME(STRING) = "Corvanil"', props)
        self.assertIn(f"WM_TRANSIENT_FOR(WINDOW): window id # {hex(principal)}", props)
        self.assertIn("_NET_WM_STATE_MODAL", props)
        # The picture once both are drawn.
        self.assertTrue(esperar(lambda: set(columna(principal, 10)) == {VERDE}))
        s.captura("alerta_actualizacion")
        self.pulsar_tecla(dialogo, "Return")
        self.assertTrue(esperar(lambda: s.ventanas(p.pid) == [principal]), "Aceptar closes it")
        self.assertIsNone(p.poll(), "the shell keeps running")


if __name__ == "__main__":
    unittest.main()
