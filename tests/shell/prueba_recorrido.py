"""The tour of scripts/run (tests/demo/recorrido.py) with the test build of the shell and its signed
package, under Xvfb: everything lands in the tour's home, the demo outlives the shell's restart
and its update, the login goes round through the demo's pages, and the tour ends with the last
program of its home or on Ctrl+C; a taken port stops it at once. And the demo's login pages."""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
from pathlib import Path
from urllib.error import HTTPError
from urllib.parse import parse_qsl, urlencode, urlsplit

import aplicacion_demo
import recorrido
from espera import LIMITE, esperar
from procesos import procesos_del_hogar, terminar_hogar
from sesion import CERTIFICADOS, PUERTO, VENTANA_X, captura

RECORRIDO = Path(recorrido.__file__)
PAQUETE = Path(os.environ["PAQUETE_PRUEBA"])
ENTREGABLE = Path(os.environ["ENTREGABLE_PRUEBA"])
NOMBRE = os.environ["CORVANIL_NOMBRE"]
VERSION = os.environ["CORVANIL_VERSION"]
ARCHIVO_PROGRAMA = os.environ["CORVANIL_ARCHIVO_PROGRAMA"]
IDENTIFICADOR = os.environ["CORVANIL_IDENTIFICADOR"]  # the window's class


def sin_aplicaciones(carpeta):
    """The system's folder variables for a desktop that has no applications, so that no real
    browser can be found wherever the test runs: the system's shared data, every folder but the
    applications, and no system settings."""
    (carpeta / "datos").mkdir(parents=True)
    (carpeta / "ajustes").mkdir()
    for raiz in os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":"):
        for d in Path(raiz or ".").glob("*"):
            if d.name != "applications" and not (carpeta / "datos" / d.name).exists():
                (carpeta / "datos" / d.name).symlink_to(d)
    return {"XDG_DATA_DIRS": str(carpeta / "datos"), "XDG_CONFIG_DIRS": str(carpeta / "ajustes")}


class Tour(unittest.TestCase):
    def setUp(self):
        self.raiz = Path(tempfile.mkdtemp(prefix="corvanil-recorrido-"))
        self.addCleanup(shutil.rmtree, self.raiz, ignore_errors=True)
        self.casa = self.raiz / "casa"
        self.local = self.casa / "local"
        # The tour's own home stays empty: what it starts lives in its throw-away home.
        self.hogar = self.raiz / "hogar"
        self.hogar.mkdir()
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("XDG_") and k not in ("LOCALAPPDATA", "TEMP")}
        self.env.update(HOME=str(self.hogar), **sin_aplicaciones(self.raiz / "sistema"))
        self.addCleanup(terminar_hogar, self.local)
        self.salida = []

    def recorrer(self, *mas):
        p = subprocess.Popen(
            [sys.executable, str(RECORRIDO), "--casa", str(self.casa), "--puerto", str(PUERTO),
             "--certificados", str(CERTIFICADOS), "--paquete", str(PAQUETE), *mas],
            env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

        def leer():
            for linea in p.stdout:
                self.salida.append(linea.rstrip("\n"))
        lector = threading.Thread(target=leer, daemon=True)
        lector.start()

        def cerrar():
            if p.poll() is None:
                p.kill()
            p.wait()
            lector.join(10)
            p.stdin.close()
            p.stdout.close()
        self.addCleanup(cerrar)
        return p

    def dicho(self, patron):
        """The tour's first output line matching `patron`, waited for."""
        def buscar():
            return next((l for l in self.salida if re.search(patron, l)), None)
        return esperar(buscar)

    def despues(self, linea):
        """The tour's output line after `linea`."""
        return self.salida[self.salida.index(linea) + 1]

    def peticiones(self, ruta):
        registro = self.casa / "peticiones.jsonl"
        lineas = registro.read_text().splitlines() if registro.exists() else []
        return [p for p in map(json.loads, lineas) if p["ruta"].split("?")[0] == ruta]

    def dibujadas(self, cuantas):
        """Waits until the demo page has been drawn `cuantas` times since the tour began."""
        return esperar(lambda: len(self.peticiones("/prueba/dibujada")) >= cuantas)

    def shell(self):
        """The one shell of the home, running the installed program."""
        instalado = str(self.local / NOMBRE / ARCHIVO_PROGRAMA)

        def programa(pid):
            try:
                return os.readlink(f"/proc/{pid}/exe")
            except OSError:  # ended meanwhile
                return None

        def uno():
            pids = [p for p in procesos_del_hogar(self.local)
                    if programa(p) == instalado]
            return pids[0] if len(pids) == 1 else None
        return esperar(uno)

    def restos(self):
        """What of the home still runs, to tell why the tour goes on."""
        restos = []
        for pid in procesos_del_hogar(self.local):
            try:
                restos.append(Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" "))
            except OSError:
                continue
        return restos

    def ventana(self):
        pid = self.shell()
        self.assertTrue(pid, "one shell of the installed program")
        ventanas = esperar(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--class", IDENTIFICADOR],
            capture_output=True, text=True).stdout.split())
        self.assertTrue(ventanas, "the shell's window")
        return ventanas[0]

    def teclas(self, *teclas):
        """Keys typed into the shell's window, as a user would."""
        ventana = self.ventana()
        subprocess.run(["xdotool", "windowfocus", "--sync", ventana], check=True, timeout=LIMITE)
        subprocess.run(["xdotool", "key", *teclas], check=True, timeout=LIMITE)

    def test_the_demo_outlives_restart_and_update_and_the_login_goes_round(self):
        p = self.recorrer()
        instalado = self.local / NOMBRE / ARCHIVO_PROGRAMA
        self.assertTrue(self.dibujadas(1), "the installed shell shows the demo")
        self.assertEqual(instalado.read_bytes(), ENTREGABLE.read_bytes())
        cargada = self.dicho(r"^the shell loaded the demo; user agent it presented:$")
        self.assertTrue(cargada, self.salida)
        self.assertEqual(self.despues(cargada).strip(), self.peticiones("/")[-1]["agente"])
        captura("recorrido_inicio")

        # "Activar impresión directa": the shell starts again as a new process, and says so.
        antes = self.shell()
        self.teclas("Tab", "Tab", "Return")
        self.assertTrue(self.dibujadas(2), "the restarted shell shows the demo")
        self.assertTrue(self.peticiones("/")[-1]["agente"].endswith(" CND/1"))
        reinicio = self.dicho(r"^direct printing on: the shell started again as a new process "
                              r"\(\d+\); its user agent now ends with CND/1:$")
        self.assertTrue(reinicio, self.salida)
        self.assertEqual(int(re.search(r"\((\d+)\)", reinicio).group(1)), self.shell())
        self.assertNotEqual(self.shell(), antes)
        self.assertEqual(self.despues(reinicio).strip(), self.peticiones("/")[-1]["agente"])
        self.assertIsNone(p.poll(), "the tour goes on")

        # "Actualizar": the package the demo serves is downloaded, installed and started, and
        # the tour tells each step in its order.
        antes = self.shell()
        self.teclas("Tab", "Return")
        self.assertTrue(self.dibujadas(3), "the updated shell shows the demo")
        self.assertEqual([d["ruta"] for d in self.peticiones("/escritorio/actualizar")],
                         ["/escritorio/actualizar?modo=auto"])
        self.assertNotIn(self.shell(), [None, antes], "a new shell of the installed program")
        pasos = [self.dicho(patron) for patron in [
            r"^update: the shell asked the demo for the package "
            r"\(/escritorio/actualizar\?modo=auto\)$",
            rf"^update: the demo served the setup package \({PAQUETE.stat().st_size:,} bytes\)",
            r"^update: the shell took the package, its signature checked, and ended",
            rf"^update: the setup installed the new program: {re.escape(str(instalado))}$",
            rf"^update: the shell started again as a new process \({self.shell()}\), version "
            rf"{re.escape(VERSION)}, and loaded the demo"]]
        self.assertTrue(all(pasos), self.salida)
        self.assertEqual(pasos, sorted(pasos, key=self.salida.index), self.salida)
        self.assertTrue(self.despues(pasos[-1]).endswith(" CND/1"), "still printing directly")
        self.assertIsNone(p.poll(), "the tour goes on")

        # "Entrar": no browser here, so the tour shows the sign-in link and follows it on Enter.
        self.teclas("Tab", "Tab", "Tab", "Tab", "Return")
        self.assertTrue(self.dicho("^press Enter to follow it"), self.salida)
        enlace = self.salida[self.salida.index(self.dicho("leads back to the shell")) + 1].strip()
        url = urlsplit(enlace)
        self.assertEqual((url.scheme, url.netloc), ("corvanil", "entrar"))
        pares = dict(parse_qsl(url.query))
        self.assertEqual(pares["next"], "/caja")
        p.stdin.write("\n")
        p.stdin.flush()
        confirmadas = esperar(lambda: self.peticiones("/auth/confirmar"))
        self.assertTrue(confirmadas, self.salida)
        self.assertEqual(dict(parse_qsl(urlsplit(confirmadas[0]["ruta"]).query)),
                         {"token_hash": pares["t"], "next": "/caja"})
        captura("recorrido_sesion_iniciada")

        # Closing the window leaves no program of the home: the tour ends by itself.
        subprocess.run([str(VENTANA_X), "cerrar", self.ventana()], check=True, timeout=LIMITE)
        self.assertTrue(esperar(lambda: p.poll() is not None), self.restos())
        self.assertEqual(p.returncode, 0)
        self.assertIn("no program of the tour's home is left: the tour ends", self.salida)
        self.assertEqual(procesos_del_hogar(self.local), [])
        self.assertEqual(list(self.hogar.iterdir()), [], "nothing in the tour's own home")
        self.assertTrue((self.casa / "data" / "applications" /
                         f"{IDENTIFICADOR}-corvanil-handler.desktop").exists())

    def test_ctrl_c_ends_the_shell_and_the_demo(self):
        p = self.recorrer()
        self.assertTrue(self.dibujadas(1))
        p.send_signal(signal.SIGINT)
        self.assertEqual(p.wait(timeout=LIMITE), 0)
        self.assertEqual(procesos_del_hogar(self.local), [])
        self.assertTrue(recorrido.puerto_libre(PUERTO), "the demo is gone")

    def test_a_taken_port_stops_the_tour_at_once(self):
        with socket.socket() as otro:
            otro.bind(("127.0.0.1", PUERTO))
            otro.listen()
            for orden in [[sys.executable, str(RECORRIDO), "--comprobar-puerto", str(PUERTO),
                           "--orden", "scripts/run instalador"],
                          [sys.executable, str(RECORRIDO), "--casa", str(self.casa), "--puerto",
                           str(PUERTO), "--certificados", str(CERTIFICADOS), "--paquete",
                           str(PAQUETE), "--orden", "scripts/run instalador"]]:
                r = subprocess.run(orden, env=self.env, capture_output=True, text=True,
                                   timeout=LIMITE)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr, f"port {PUERTO} of 127.0.0.1 is taken by another "
                                 "process, and the demo needs it: free it, or give the demo "
                                 f"another port, e.g. PUERTO={PUERTO + 1} scripts/run instalador\n")
        self.assertFalse((self.local / NOMBRE).exists(), "nothing installed")
        self.assertEqual(procesos_del_hogar(self.local), [])

    def test_a_browser_of_the_desktop_is_left_to_open_the_login(self):
        escritorio = self.raiz / "escritorio"
        (escritorio / "applications").mkdir(parents=True)
        (escritorio / "applications" / "navegador.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Navegador\nExec=/bin/true %u\n"
            "MimeType=x-scheme-handler/https;\n")
        (escritorio / "applications" / "mimeapps.list").write_text(
            "[Default Applications]\nx-scheme-handler/https=navegador.desktop\n")
        # The stand-in of an earlier tour is no browser of the desktop.
        sistema = self.env["XDG_DATA_DIRS"]
        for datos, suplente in [(sistema, True), (f"{escritorio}:{sistema}", False)]:
            env = recorrido.entorno_de_hogar(self.casa)
            env.update(XDG_DATA_DIRS=datos, XDG_CONFIG_DIRS=self.env["XDG_CONFIG_DIRS"])
            self.assertEqual(recorrido.preparar_navegador(self.casa, env), suplente, datos)
            self.assertTrue(recorrido.hay_navegador(env), "the login always has somewhere to go")


class DemoEntrar(unittest.TestCase):
    """The demo's login pages, as a browser and the shell reach them."""

    def setUp(self):
        self.demo = aplicacion_demo.servir(0, CERTIFICADOS / "servidor.pem",
                                           CERTIFICADOS / "servidor.key")
        threading.Thread(target=self.demo.serve_forever, daemon=True).start()
        self.addCleanup(self.demo.server_close)
        self.addCleanup(self.demo.shutdown)

    def abrir(self, ruta):
        """The status and the page at `ruta`."""
        url = f"https://127.0.0.1:{self.demo.server_address[1]}{ruta}"
        try:
            return 200, recorrido.leer_pagina(url, CERTIFICADOS / "ca.pem")
        except HTTPError as e:
            return e.code, e.read().decode()

    def entrar(self, consulta):
        """The deep link of the sign-in button of the login page for `consulta`."""
        codigo, pagina = self.abrir("/escritorio/entrar?" + consulta)
        self.assertEqual(codigo, 200)
        return recorrido.boton_de_entrada(pagina)

    def test_the_sign_in_button_echoes_the_state_and_the_confirmation_takes_its_token_once(self):
        enlace = self.entrar("next=%2Fcaja&estado=e%26s+t")
        url = urlsplit(enlace)
        pares = parse_qsl(url.query)
        self.assertEqual((url.scheme, url.netloc, url.path), ("corvanil", "entrar", ""))
        self.assertEqual([n for n, _ in pares], ["t", "estado", "next"])
        self.assertEqual(pares[1:], [("estado", "e&s t"), ("next", "/caja")])
        ficha = pares[0][1]
        for consulta, codigo, seguir in [
                (f"token_hash={ficha}&next=%2Fcaja", 200, 'href="/caja"'),
                (f"token_hash={ficha}&next=%2Fcaja", 400, None),  # used up
                ("token_hash=inventada&next=%2F", 400, None)]:
            estado, pagina = self.abrir("/auth/confirmar?" + consulta)
            self.assertEqual(estado, codigo, consulta)
            self.assertEqual("Sesión iniciada" in pagina, codigo == 200)
            if seguir:
                self.assertIn(seguir, pagina)

    def test_the_confirmation_sends_only_to_a_path_of_the_site(self):
        for siguiente, destino in [(None, "/"), ("", "/"), ("https://otro.example/", "/"),
                                   ("//otro.example/x", "/"), ("/ventas?x=1", "/ventas?x=1")]:
            consulta = "estado=s" + ("" if siguiente is None else
                                     "&" + urlencode({"next": siguiente}))
            ficha = dict(parse_qsl(urlsplit(self.entrar(consulta)).query))["t"]
            codigo, pagina = self.abrir("/auth/confirmar?" + urlencode(
                {"token_hash": ficha, **({} if siguiente is None else {"next": siguiente})}))
            self.assertEqual(codigo, 200)
            self.assertIn(f'id="seguir" class="boton" href="{destino.replace("&", "&amp;")}"',
                          pagina)

    def test_a_login_page_without_a_state_has_no_button(self):
        codigo, pagina = self.abrir("/escritorio/entrar?next=%2Fcaja")
        self.assertEqual(codigo, 400)
        self.assertNotIn("corvanil://", pagina)


if __name__ == "__main__":
    unittest.main()
