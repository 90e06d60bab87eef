"""The shell `corvanil` as a whole: a real window under Xvfb against the demo web application."""
import configparser
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path
from urllib.parse import parse_qsl, urlsplit

from puerto import comprobar_puerto_tomado
from espera import LIMITE, esperar
from sesion import BASE, BIN, NAVEGADOR, PRODUCTO, PUERTO, VENTANA_X, Sesion, huella

GUID = "3d1219c7c4c5404aaa1f6d2a48adfda4"  # the fixture, stored with blanks around it
MACS = "001122334455.a4bb6d0effc1"          # the fixture's acceptable adapters, sorted
IDENTIFICADOR = os.environ["CORVANIL_IDENTIFICADOR"]  # names the instance
CON_FUENTES = f"{NAVEGADOR}{PRODUCTO} CNH/{huella(GUID)} CNM/{MACS}"
AVISO_DESCARGA = ("No se pudo descargar la actualización. Revisa el internet e inténtalo de nuevo "
                  "más tarde.")

# Holds the instance named by its argument (a path without ".lock" or ".sock") as a running shell
# does, open to every user, until it is killed.
TENER_INSTANCIA = """
import fcntl, os, socket, sys
lugar = sys.argv[1]
candado = os.open(lugar + ".lock", os.O_RDWR | os.O_CREAT, 0o666)
os.fchmod(candado, 0o666)
fcntl.flock(candado, fcntl.LOCK_EX)
escucha = socket.socket(socket.AF_UNIX)
escucha.bind(lugar + ".sock")
os.chmod(lugar + ".sock", 0o666)
escucha.listen(16)
print("listo", flush=True)
while True:
    escucha.accept()[0].close()
"""

# Holds the instance as a shell that is closing: the first launch that reaches it finds it given
# up (the lock let go, the socket gone) before its message is taken.
INSTANCIA_SALIENTE = """
import fcntl, os, socket, sys
lugar = sys.argv[1]
candado = os.open(lugar + ".lock", os.O_RDWR | os.O_CREAT, 0o600)
fcntl.flock(candado, fcntl.LOCK_EX)
escucha = socket.socket(socket.AF_UNIX)
escucha.bind(lugar + ".sock")
escucha.listen(16)
print("listo", flush=True)
conexion = escucha.accept()[0]
os.close(candado)
os.unlink(lugar + ".sock")
conexion.close()
"""


def quitar_carpeta(carpeta):
    """Removes a folder, whoever made it."""
    if carpeta.is_symlink() or carpeta.is_file():
        carpeta.unlink()
    elif carpeta.exists():
        shutil.rmtree(carpeta)


class Shell(unittest.TestCase):
    def setUp(self):
        self.s = Sesion()
        self.addCleanup(self.s.cerrar)

    def agentes_de_inicio(self):
        return [p["agente"] for p in self.s.peticiones("/")]

    def ventana_principal(self, pid):
        ventanas = esperar(lambda: self.s.ventanas(pid))
        self.assertEqual(len(ventanas), 1, "one window")
        return ventanas[0]

    def test_user_agent_with_every_source_and_the_window(self):
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/"), "the base page is loaded")
        self.assertEqual(self.agentes_de_inicio()[0], CON_FUENTES)

        props = self.s.propiedades(self.ventana_principal(p.pid))
        self.assertIn('WM_NAME(STRING) = "Corvanil"', props)
        # The class that the menu and desktop shortcuts name (StartupWMClass).
        self.assertIn('WM_CLASS(STRING) = "com.corvanil.app", "com.corvanil.app"', props)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", props)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", props)
        self.assertIn("program specified minimum size: 1000 by 640", props)

    def test_user_agent_without_sources_and_with_the_flag(self):
        self.s.datos.mkdir(parents=True)
        (self.s.datos / "impresion-directa").write_text("lo que sea")
        self.s.lanzar("corvanil_sin_fuentes")
        self.assertTrue(self.s.esperar_peticiones("/"))
        self.assertEqual(self.agentes_de_inicio()[0], f"{NAVEGADOR}{PRODUCTO} CND/1")

    def test_adapters_that_never_answer_delay_the_window_only(self):
        # The build's one adapter can never be read: the wait for the list runs out.
        p = self.s.lanzar("corvanil_adaptadores_mudos")
        self.assertTrue(self.s.esperar_peticiones("/"), "the base page is loaded")
        self.assertEqual(self.agentes_de_inicio()[0], f"{NAVEGADOR}{PRODUCTO} CNH/{huella(GUID)}")
        self.ventana_principal(p.pid)

    def test_start_registers_the_url_scheme(self):
        # An earlier default for the scheme is replaced; the user's other defaults stay.
        lista = self.s.raiz / "config" / "mimeapps.list"
        lista.write_text(lista.read_text() + "x-scheme-handler/corvanil=otro.desktop;\n")
        self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/"))
        nombre = "com.corvanil.app-corvanil-handler.desktop"
        entrada = configparser.ConfigParser(interpolation=None)
        entrada.read_string((self.s.raiz / "data" / "applications" / nombre).read_text())
        programa = os.path.realpath(BIN / "corvanil_prueba")
        self.assertEqual(entrada["Desktop Entry"]["MimeType"], "x-scheme-handler/corvanil;")
        self.assertEqual(entrada["Desktop Entry"]["Exec"], f'"{programa}" %u')
        predeterminadas = configparser.ConfigParser(interpolation=None)
        predeterminadas.optionxform = str
        predeterminadas.read_string(lista.read_text())
        self.assertEqual(dict(predeterminadas["Default Applications"]), {
            "x-scheme-handler/http": "navegador-falso.desktop",
            "x-scheme-handler/https": "navegador-falso.desktop",
            "x-scheme-handler/corvanil": f"{nombre};"})

    def test_new_windows_open_nothing(self):
        self.s.servidor.inicio = lambda: (
            "<!doctype html><title>x</title><a id=e target=_blank href='/prueba/enlace'>e</a>"
            "<script>window.open('/prueba/ventana');document.getElementById('e').click();"
            "location.href='/prueba/listo';</script>")
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/prueba/listo"))
        time.sleep(1)
        self.assertEqual(self.s.peticiones("/prueba/ventana"), [])
        self.assertEqual(self.s.peticiones("/prueba/enlace"), [])
        self.assertEqual(self.s.abiertas_en_navegador(), [])
        self.assertEqual(len(self.s.ventanas(p.pid)), 1)

    def test_second_launch_hands_over_and_exits_0(self):
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/"))
        self.ventana_principal(p.pid)
        # Somewhere else has the focus when the user starts the shell again.
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.s.ventana_raiz())],
                       check=True, timeout=LIMITE)
        self.assertNotIn(self.s.foco(), self.s.ventanas(p.pid))
        segunda = self.s.lanzar()
        self.assertEqual(segunda.wait(timeout=LIMITE), 0)
        self.assertTrue(esperar(lambda: self.s.foco() in self.s.ventanas(p.pid)),
                        "the window comes forward with the focus")
        self.assertIsNone(p.poll(), "the first instance keeps running")
        self.assertEqual(len(self.s.ventanas(p.pid)), 1)
        self.assertEqual(self.s.pids(), [p.pid])
        # A shortcut's words are the program's own, never options of the toolkit.
        self.assertEqual(self.s.lanzar("corvanil_prueba", "--display=:0").wait(timeout=LIMITE), 0)
        self.assertEqual(self.s.pids(), [p.pid])

    def test_second_launch_without_a_display_brings_the_window_with_its_token(self):
        """As a desktop's launcher starts it: with a start-up id whose time is the user's action,
        and here with no display at all, so that no toolkit can have run in it."""
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/"))
        ventana = self.ventana_principal(p.pid)
        # An action older than the last change of focus gets the id but not the focus; the
        # user's action now gets both.
        for nombre, hora, enfoca in [("lanzador-1", lambda: 1, False),
                                     ("lanzador-2", self.s.hora_x, True)]:
            subprocess.run(["xdotool", "windowfocus", "--sync", str(self.s.ventana_raiz())],
                           check=True, timeout=10)
            id_ = f"{nombre}_TIME{hora()}"
            segunda = self.s.lanzar(stderr=subprocess.PIPE, entorno={
                "DISPLAY": None, "WAYLAND_DISPLAY": None, "DESKTOP_STARTUP_ID": id_})
            _, err = segunda.communicate(timeout=15)
            self.assertEqual((segunda.returncode, err), (0, b""), id_)
            props = esperar(lambda: id_ in self.s.propiedades(ventana) and
                            self.s.propiedades(ventana), 10)
            self.assertIn(f'_NET_STARTUP_ID(UTF8_STRING) = "{id_}"', props or "")
            self.assertIn(f"_NET_WM_USER_TIME(CARDINAL) = {id_.split('_TIME')[1]}\n", props)
            self.assertEqual(bool(esperar(lambda: self.s.foco() in self.s.ventanas(p.pid), 3)),
                             enfoca, id_)
        self.assertEqual(self.s.pids(), [p.pid])

    def test_a_second_launch_loads_no_library_it_does_not_use(self):
        """It hands over and ends: nothing of the toolkit, nor the image, GIO or crypto libraries
        that only a window, an opened link or an update needs."""
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/"))
        self.ventana_principal(p.pid)
        rastro = self.s.raiz / "cargadas"
        segunda = self.s.lanzar(entorno={"LD_DEBUG": "files", "LD_DEBUG_OUTPUT": str(rastro)})
        self.assertEqual(segunda.wait(timeout=15), 0)
        (archivo,) = self.s.raiz.glob(f"cargadas.{segunda.pid}")
        nombres = re.findall(r"file=(\S+) \[", archivo.read_text())
        cargadas = {os.path.basename(n) for n in nombres}
        self.assertIn("libc.so.6", cargadas, "the loader's trace is read")
        ajenas = ("libgtk-", "libgdk-", "libwebkit2gtk", "libgdk_pixbuf", "libgio-", "libgobject-",
                  "libglib-", "libcrypto", "libssl", "libbrotlienc", "libpng", "libjpeg")
        self.assertEqual(sorted(c for c in cargadas if c.startswith(ajenas)), [])
        self.assertEqual(self.s.pids(), [p.pid])

    def test_without_a_display_one_spanish_line_and_the_record(self):
        self.s.datos.mkdir(parents=True)
        p = self.s.lanzar(stderr=subprocess.PIPE,
                          entorno={"DISPLAY": None, "WAYLAND_DISPLAY": None})
        _, err = p.communicate(timeout=30)
        self.assertEqual(p.returncode, 101)
        self.assertEqual(err.decode(), "No se pudo abrir la pantalla (DISPLAY y WAYLAND_DISPLAY"
                         " sin definir): el programa necesita un escritorio gráfico.\n")
        registro = (self.s.datos / "errores.log").read_text()
        self.assertEqual(registro.count("\n["), 0, "one record")
        self.assertIn(":\nno se pudo iniciar Corvanil: failed to initialise GTK: cannot open"
                      " display", registro)

    def test_odd_instance_files_leave_the_shell_working_alone(self):
        run = self.s.raiz / "run"
        otra = self.s.raiz / "otra"
        otra.mkdir()
        for nombre, hacer in [("com.corvanil.app.lock", lambda r: r.mkdir()),
                              ("com.corvanil.app.lock", lambda r: r.symlink_to(otra / "x")),
                              ("com.corvanil.app.sock", lambda r: r.mkdir())]:
            hacer(run / nombre)
            p = self.s.lanzar()
            self.assertTrue(esperar(lambda: self.s.ventanas(p.pid) or p.poll() is not None))
            self.assertIsNone(p.poll(), f"{nombre}: the shell runs")
            self.assertEqual(len(self.s.ventanas(p.pid)), 1, nombre)
            p.kill()
            p.wait()
            (run / nombre).unlink() if (run / nombre).is_symlink() else (run / nombre).rmdir()
        self.assertEqual(list(otra.iterdir()), [], "nothing made through the link")

    def test_a_runtime_folder_that_others_may_write_in_is_never_used(self):
        """XDG_RUNTIME_DIR=/tmp, say, where another user holds the instance's lock and socket:
        the first launch neither hands over to them nor ends with no window."""
        abierta = self.s.raiz / "como-tmp"
        abierta.mkdir()
        abierta.chmod(0o1777)
        self.s.raiz.chmod(0o755)
        otro = self.de_otro_usuario(TENER_INSTANCIA, abierta / IDENTIFICADOR)
        self.assertEqual(otro.stdout.readline().strip(), "listo")
        # The instance then lives in this user's folder in /tmp.
        instancia = Path("/tmp") / f"{IDENTIFICADOR}-{os.geteuid()}"
        quitar_carpeta(instancia)
        self.addCleanup(quitar_carpeta, instancia)
        entorno = {"XDG_RUNTIME_DIR": str(abierta)}
        p = self.s.lanzar(entorno=entorno)
        self.ventana_principal(p.pid)
        self.assertEqual(self.s.lanzar(entorno=entorno).wait(timeout=LIMITE), 0)
        self.assertEqual(self.s.pids(), [p.pid], "the second launch handed over to it")
        # The toolkit may keep its own things there; the shell keeps nothing of its there.
        self.assertEqual({f.name: f.stat().st_uid for f in abierta.iterdir()
                          if f.name.startswith((IDENTIFICADOR, "corvanil"))},
                         {f"{IDENTIFICADOR}.lock": 65534, f"{IDENTIFICADOR}.sock": 65534})

    def test_a_squat_in_tmp_that_comes_and_goes_splits_no_shells(self):
        """Without a runtime folder the instance lives in /tmp, and the download in the temporary
        folder. Another user takes both names, then gives them up: a shell that started meanwhile
        and a launch after it find the same instance, and the download went to the user's cache
        folder."""
        uid = os.geteuid()
        compartida = self.s.raiz / "compartida"
        compartida.mkdir()
        compartida.chmod(0o1777)
        self.s.raiz.chmod(0o755)
        instancia = Path("/tmp") / f"{IDENTIFICADOR}-{uid}"
        descargas = compartida / f"corvanil-{uid}"
        quitar_carpeta(instancia)
        self.addCleanup(quitar_carpeta, instancia)
        for carpeta in (instancia, descargas):
            self.de_otro_usuario(f"import os; os.mkdir({str(carpeta)!r}, 0o700)").wait()
        sin_firma = self.s.raiz / "sin-firma.exe"
        sin_firma.write_bytes((BIN / "setup_falso").read_bytes() + b"\0" * 1_100_000)
        self.s.servidor.paquete = str(sin_firma)
        self.s.pagina_que_pide("/escritorio/actualizar")
        entorno = {"XDG_RUNTIME_DIR": None, "TEMP": str(compartida)}
        p = self.s.lanzar(entorno=entorno)
        self.assertTrue(self.s.esperar_peticiones("/prueba/alerta"), "the update was refused")
        propia = self.s.raiz / "cache" / f"corvanil-{uid}"
        self.assertTrue((propia / "corvanil-actualizacion.exe").is_file())

        for carpeta in (instancia, descargas):
            self.de_otro_usuario(f"import os; os.rmdir({str(carpeta)!r})").wait()
        self.assertEqual(self.s.lanzar(entorno=entorno).wait(timeout=LIMITE), 0)
        self.assertEqual(self.s.pids(), [p.pid], "the later launch handed over to it")
        self.assertEqual(len(self.s.ventanas(p.pid)), 1)
        self.assertFalse(instancia.exists() or descargas.exists(), "the shared names stay free")

    def test_a_launch_that_finds_the_instance_ending_opens_its_window(self):
        """The holder of the instance gives it up while a launch hands over to it (a shell that
        is closing): the launch then is the instance and shows its window."""
        lugar = self.s.raiz / "run" / IDENTIFICADOR
        saliente = subprocess.Popen([sys.executable, "-c", INSTANCIA_SALIENTE, str(lugar)],
                                    stdout=subprocess.PIPE, text=True)
        self.addCleanup(saliente.stdout.close)
        self.addCleanup(saliente.wait)
        self.addCleanup(saliente.kill)
        self.assertEqual(saliente.stdout.readline().strip(), "listo")
        p = self.s.lanzar()
        self.ventana_principal(p.pid)
        self.assertEqual(saliente.wait(timeout=LIMITE), 0, "it was reached, and went")
        self.assertEqual(self.s.pids(), [p.pid])

    def test_a_launch_as_the_window_closes_always_gets_a_window(self):
        """The window is closed and the shell started again at once with a deep link, over and
        over: the closing shell takes no launch, so each launch ends up with a window of its own
        rather than ending with none. Every other time the shell is busy as it is closed (held
        stopped), so that the launch surely reaches it before it has ended."""
        p = self.s.lanzar()
        for vez in range(20):
            ventana = self.ventana_principal(p.pid)
            ocupada = vez % 2 == 0
            if ocupada:
                os.kill(p.pid, signal.SIGSTOP)
            subprocess.run([str(VENTANA_X), "cerrar", str(ventana)], env=self.s.env, check=True,
                           timeout=LIMITE)
            lanzada = self.s.lanzar("corvanil_prueba", "corvanil://entrar?t=x&estado=y")
            if ocupada:
                self.assertTrue(esperar(lambda: self.esperando_a_la_instancia() or
                                        lanzada.poll() is not None))
                os.kill(p.pid, signal.SIGCONT)
            self.assertEqual(p.wait(timeout=LIMITE), 0, f"{vez}: the closed shell ends")
            self.assertTrue(esperar(lambda: self.s.ventanas(lanzada.pid) or
                                    lanzada.poll() is not None))
            self.assertIsNone(lanzada.poll(), f"{vez}: the launch did not end without a window")
            p = lanzada
        self.ventana_principal(p.pid)
        self.assertEqual(self.s.pids(), [p.pid])

    def esperando_a_la_instancia(self):
        """The connections to the instance's socket that its holder has not accepted yet (the
        test runs in a network namespace of its own: no other shell's are seen)."""
        # Num RefCount Protocol Flags Type St Inode Path: 02, connecting.
        return [campos for campos in map(str.split, Path("/proc/net/unix").read_text()
                                         .splitlines())
                if campos[-1].endswith(f"/{IDENTIFICADOR}.sock") and campos[5] == "02"]

    def de_otro_usuario(self, codigo, *argumentos):
        """Runs Python `codigo` as another user (nobody), until it ends or the test does."""
        p = subprocess.Popen(["/usr/bin/python3", "-c", codigo, *map(str, argumentos)],
                             user=65534, group=65534, extra_groups=[], stdout=subprocess.PIPE,
                             text=True)
        self.addCleanup(p.stdout.close)
        self.addCleanup(p.wait)
        self.addCleanup(p.kill)
        return p

    def test_login_hand_off_and_deep_link(self):
        ida = [True]

        def inicio():
            # The web application asks for the login once, then shows its page.
            if ida[0]:
                ida[0] = False
                return ("<!doctype html><script>"
                        "location.href='/escritorio/entrar?next=%2Fcaja&estado=viejo'</script>")
            return None

        self.s.servidor.inicio = inicio
        p = self.s.lanzar()
        abiertas = esperar(self.s.abiertas_en_navegador)
        self.assertEqual(len(abiertas), 1)
        url = urlsplit(abiertas[0])
        self.assertEqual(f"{url.scheme}://{url.netloc}{url.path}", f"{BASE}/escritorio/entrar")
        pares = parse_qsl(url.query, keep_blank_values=True)
        self.assertEqual([n for n, _ in pares], ["next", "estado"])
        self.assertEqual(pares[0][1], "/caja")
        estado = pares[1][1]
        self.assertRegex(estado, r"^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$")
        self.assertEqual(self.s.peticiones("/escritorio/entrar"), [], "the navigation is cancelled")

        # A link with another state value is refused; the right one completes the login once.
        malo = self.s.lanzar("corvanil_prueba", f"corvanil://entrar?t=x&estado={estado[::-1]}")
        self.assertEqual(malo.wait(timeout=LIMITE), 0)
        bueno = f"corvanil://entrar/ruta?t=tok%20en&estado={estado}#f"
        self.assertEqual(self.s.lanzar("corvanil_prueba", bueno).wait(timeout=LIMITE), 0)
        confirmadas = self.s.esperar_peticiones("/auth/confirmar")
        self.assertTrue(confirmadas)
        self.assertEqual(confirmadas[0]["ruta"], "/auth/confirmar?token_hash=tok+en&next=%2F")
        self.assertEqual(self.s.lanzar("corvanil_prueba", bueno).wait(timeout=LIMITE), 0)
        time.sleep(1)
        self.assertEqual(len(self.s.peticiones("/auth/confirmar")), 1, "one use")
        self.assertEqual(self.s.pids(), [p.pid])

    def test_login_state_never_leaves_in_the_clear(self):
        # The same reserved path on the host over http: cancelled, and no browser is started.
        otro = BASE.replace("https:", "http:")
        self.s.pagina_que_pide(f"{otro}/escritorio/entrar?next=%2Fcaja", "/prueba/listo")
        self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/prueba/listo"))
        time.sleep(2)
        self.assertEqual(self.s.abiertas_en_navegador(), [])
        self.assertEqual(self.s.peticiones("/escritorio/entrar"), [])

    def test_direct_printing_switch_restarts_with_the_new_user_agent(self):
        pedidos = ["/escritorio/impresion-directa?activar=1",
                   "/escritorio/impresion-directa?activar=0"]

        def inicio():
            # Each start but the last switches the setting once.
            if pedidos and len(self.s.peticiones("/")) in (1, 2):
                destino = pedidos.pop(0)
                return f"<!doctype html><script>location.href='{destino}'</script>"
            return None

        self.s.servidor.inicio = inicio
        self.s.lanzar()
        agentes = esperar(lambda: len(self.agentes_de_inicio()) >= 3 and self.agentes_de_inicio())
        self.assertTrue(agentes, "the shell restarted twice")
        self.assertEqual(agentes[0], CON_FUENTES)
        self.assertEqual(agentes[1], CON_FUENTES + " CND/1")
        self.assertEqual(agentes[2], CON_FUENTES)
        self.assertFalse((self.s.datos / "impresion-directa").exists())
        self.assertEqual(self.s.peticiones("/escritorio/impresion-directa"), [])
        self.assertEqual(len(self.s.pids()), 1)

    def test_update_runs_the_signed_package_and_starts_again(self):
        self.s.servidor.paquete = str(self.s.paquete_firmado(BIN / "setup_falso"))
        self.s.pagina_que_pide("/escritorio/actualizar?x=1")
        p = self.s.lanzar()
        self.assertEqual(p.wait(timeout=LIMITE), 0, "the shell exits once the setup is on its way")
        descargas = self.s.peticiones("/escritorio/actualizar")
        self.assertEqual([d["ruta"] for d in descargas], ["/escritorio/actualizar?modo=auto"])
        marca = self.s.raiz / "temp" / "setup-falso.txt"
        self.assertEqual(esperar(lambda: marca.exists() and marca.read_text()), "/S\n")
        self.assertTrue(esperar(lambda: len(self.s.peticiones("/")) >= 2), "started again")
        descarga = self.s.carpeta_privada() / "corvanil-actualizacion.exe"
        self.assertEqual(descarga.stat().st_mode & 0o777, 0o600)
        self.assertEqual(self.s.carpeta_privada().stat().st_mode & 0o777, 0o700)
        self.assertFalse((self.s.raiz / "temp" / "corvanil-actualizacion.exe").exists())
        # The test build's certificate authorities for curl are kept there too.
        self.assertTrue((self.s.carpeta_privada() / "corvanil-autoridades-pruebas.pem").exists())
        self.assertFalse((self.s.raiz / "temp" / "corvanil-autoridades-pruebas.pem").exists())

    def test_a_second_update_request_cannot_swap_what_runs(self):
        # The first request gets the signed package a second late; the second would get an
        # unsigned script whose body comes 2.5 s after its headers.
        marca = self.s.raiz / "temp" / "sin-firma.txt"
        guion = self.s.raiz / "sin-firma.sh"
        guion.write_text(f'#!/bin/sh\necho "$@" >> "{marca}"\n')
        respuestas = [(str(self.s.paquete_firmado(BIN / "setup_falso")), 1.0, 0),
                      (str(guion), 0, 2.5)]
        self.s.servidor.paquete = lambda: respuestas.pop(0)
        self.s.pagina_que_pide("/escritorio/actualizar", "/escritorio/actualizar")
        p = self.s.lanzar()
        self.assertEqual(p.wait(timeout=LIMITE), 0)
        time.sleep(6)
        self.assertFalse(marca.exists(), "the unsigned script never runs")
        setup = self.s.raiz / "temp" / "setup-falso.txt"
        self.assertEqual(esperar(lambda: setup.exists() and setup.read_text()), "/S\n")
        self.assertEqual(len(self.s.peticiones("/escritorio/actualizar")), 1,
                         "a request while one runs is ignored")

    def test_no_download_outlives_the_shell(self):
        paquete = str(self.s.paquete_firmado(BIN / "setup_falso"))
        # Answered only after any wait of the test: curl can end only with the shell.
        self.s.servidor.paquete = lambda: (paquete, 2 * LIMITE, 0)
        self.s.pagina_que_pide("/escritorio/actualizar")
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/escritorio/actualizar"))
        self.assertTrue(esperar(self.s.procesos_curl), "the download runs")
        p.kill()
        p.wait()
        self.assertTrue(esperar(lambda: not self.s.procesos_curl()), "curl ends with it")

    def alerta_de_actualizacion(self):
        """The one alert of an update that the page asked for; the shell keeps running."""
        self.s.pagina_que_pide("/escritorio/actualizar")
        p = self.s.lanzar()
        alertas = self.s.esperar_peticiones("/prueba/alerta")
        self.assertTrue(alertas)
        self.assertIsNone(p.poll(), "the shell keeps running")
        return parse_qsl(urlsplit(alertas[0]["ruta"]).query)[0][1]

    def test_update_refuses_an_unsigned_package_with_an_alert(self):
        sin_firma = self.s.raiz / "sin-firma.exe"
        sin_firma.write_bytes((BIN / "setup_falso").read_bytes() + b"\0" * 1_100_000)
        self.s.servidor.paquete = str(sin_firma)
        self.assertEqual(self.alerta_de_actualizacion(), AVISO_DESCARGA)
        self.assertFalse((self.s.raiz / "temp" / "setup-falso.txt").exists())
        # What came stays whole, for IT to tell a refused package from a failed download.
        self.assertEqual((self.s.carpeta_privada() / "corvanil-actualizacion.exe").read_bytes(),
                         sin_firma.read_bytes())

    def test_a_failed_download_shows_the_same_alert_and_leaves_nothing_whole(self):
        # The demo serves no package: 404.
        self.assertEqual(self.alerta_de_actualizacion(), AVISO_DESCARGA)
        self.assertEqual((self.s.carpeta_privada() / "corvanil-actualizacion.exe").read_bytes(),
                         b"")

    def test_a_temporary_folder_problem_is_not_blamed_on_the_internet(self):
        archivo = self.s.raiz / "no-es-carpeta"
        archivo.write_text("")
        self.s.env["TEMP"] = str(archivo / "temp")
        self.s.pagina_que_pide("/escritorio/actualizar")
        p = self.s.lanzar()
        alertas = self.s.esperar_peticiones("/prueba/alerta")
        self.assertTrue(alertas)
        self.assertEqual(parse_qsl(urlsplit(alertas[0]["ruta"]).query)[0][1],
                         "No se pudo actualizar: no se pudo preparar la carpeta temporal.")
        self.assertEqual(self.s.peticiones("/escritorio/actualizar"), [], "nothing downloaded")
        self.assertIsNone(p.poll(), "the shell keeps running")

    def test_the_page_comes_back_after_its_web_process_dies(self):
        # The demo page says when it has been drawn: the picture of its return waits for that
        # rather than for a guessed time.
        p = self.s.lanzar()
        self.assertTrue(self.s.esperar_peticiones("/"))
        self.ventana_principal(p.pid)
        muertos = set()

        def matar_contenido():
            vivos = esperar(lambda: set(self.s.procesos_web(p.pid)) - muertos)
            self.assertTrue(vivos, "a web process to end")
            for pid in vivos:
                os.kill(pid, signal.SIGKILL)
            muertos.update(vivos)

        # Up to three ends within a minute: the page is loaded again each time.
        for vez in range(2, 5):
            matar_contenido()
            self.assertTrue(self.s.esperar_peticiones("/", vez), f"loaded again ({vez})")
        # A fourth: a message with a button to try again instead.
        matar_contenido()
        time.sleep(2)
        self.assertEqual(len(self.s.peticiones("/")), 4, "not loaded again")
        self.assertIsNone(p.poll())
        self.s.captura("pagina_caida")
        ventana = self.ventana_principal(p.pid)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(ventana)], check=True,
                       timeout=10)
        dibujada = len(self.s.peticiones("/prueba/dibujada"))
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=LIMITE)
        self.assertTrue(self.s.esperar_peticiones("/", 5), "Reintentar loads the page again")
        self.assertTrue(self.s.esperar_peticiones("/prueba/dibujada", dibujada + 1), "drawn again")
        self.s.captura("pagina_de_vuelta")

    def test_broken_setup_exits_101_with_one_record(self):
        self.s.datos.mkdir(parents=True)
        p = self.s.lanzar("corvanil_url_rota", stderr=subprocess.PIPE)
        _, err = p.communicate(timeout=LIMITE)
        self.assertEqual(p.returncode, 101)
        self.assertEqual(err, b"")
        registro = (self.s.datos / "errores.log").read_text()
        self.assertRegex(registro, r"^\[\d+\] ")
        self.assertEqual(registro.count("\n["), 0, "one record")
        self.assertIn(":\nFailed to setup app: error encountered during setup hook: ", registro)
        self.assertTrue(registro.endswith("\n"))

    def test_fatal_error_without_data_folder_leaves_no_trace(self):
        p = self.s.lanzar("corvanil_url_rota", stderr=subprocess.PIPE)
        _, err = p.communicate(timeout=LIMITE)
        self.assertEqual(p.returncode, 101)
        self.assertEqual(err, b"")
        self.assertFalse((self.s.datos / "errores.log").exists())


class PuertoTomado(unittest.TestCase):
    def test_a_taken_port_fails_at_once_and_leaves_nothing_behind(self):
        comprobar_puerto_tomado(self, PUERTO, Sesion)


if __name__ == "__main__":
    unittest.main()
