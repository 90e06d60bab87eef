#!/usr/bin/env python3
"""The tour that scripts/run gives: the demo web application and a build of Corvanil made for it,
in a throw-away home, until Ctrl+C or until no program of that home is left.

    recorrido.py --casa DIR --puerto N --certificados DIR --paquete FILE [--instalador FILE]
    recorrido.py --comprobar-puerto N

Every program the tour starts gets the home's folders (HOME, LOCALAPPDATA, the XDG folders, TEMP).
Without --instalador the tour installs the package silently there and starts the installed shell;
with it, it opens that installer, which carries the same package. The demo serves the package as
the update. The tour tells each step it sees: each shell that loads the demo, with its user agent
and whether it started as a new process (as direct printing's switch makes it), and the update
asked for, served, taken by the shell, installed and started again. Where no browser is set up
for https, the shell's login hand-off comes back to the tour, which prints the page the browser
would open and, on Enter, follows its sign-in button.
"""
import argparse
import errno
import html
import json
import os
import re
import select
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
from pathlib import Path
from urllib.request import urlopen

import aplicacion_demo
from hogar_temporal import entorno_de_hogar
from procesos import procesos_del_hogar, terminar_hogar

# A restarting shell starts its successor before it ends, but an update leaves a moment with only
# the setup of the home running: the tour ends only once the home has stayed empty this long.
GRACIA = 3
NAVEGADOR_SUPLENTE = "corvanil-recorrido-navegador.desktop"


def decir(texto):
    print(texto, flush=True)


def puerto_tomado(puerto, orden):
    return (f"port {puerto} of 127.0.0.1 is taken by another process, and the demo needs it: "
            f"free it, or give the demo another port, e.g. "
            f"PUERTO={puerto + 1 if puerto < 65535 else 8443} {orden}")


def puerto_libre(puerto):
    with socket.socket() as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)  # as the demo's server does
        try:
            s.bind(("127.0.0.1", puerto))
        except OSError as e:
            if e.errno == errno.EADDRINUSE:
                return False
            raise
    return True


def argumentos_de(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[:-1]
    except OSError:  # ended meanwhile
        return None


def comienzo(pid):
    """When the process started, in clock ticks since boot."""
    try:
        return int(Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


def identidad(archivo):
    """What changes when a file is written anew: its inode, time and size."""
    try:
        st = os.stat(archivo)
    except OSError:
        return None
    return st.st_ino, st.st_mtime_ns, st.st_size


def corre_un_setup(pids):
    """Whether one of the processes runs a setup with /S, or the command that waits to run it."""
    for pid in pids:
        for argumento in argumentos_de(pid) or []:
            if b"/S" in re.split(rb"[\s;]+", argumento):
                return True
    return False


def argumento_exec(texto):
    """`texto` as one argument of a desktop entry's Exec key."""
    for c in '\\"`$':
        texto = texto.replace(c, "\\" + c)
    return '"' + texto.replace("%", "%%").replace("\\", "\\\\") + '"'


def con_predeterminados(texto, predeterminados):
    """A mimeapps.list text whose [Default Applications] group sets `predeterminados` (type to
    desktop entry), the rest kept."""
    cabecera = "[Default Applications]"
    lineas = texto.splitlines()
    if cabecera not in lineas:
        lineas += [cabecera]
    fuera, grupo = [], None
    for linea in lineas:
        if linea.startswith("["):
            grupo = linea.strip()
        elif grupo == cabecera and linea.split("=", 1)[0].strip() in predeterminados:
            continue
        fuera.append(linea)
        if linea == cabecera:
            fuera += [f"{tipo}={entrada};" for tipo, entrada in predeterminados.items()]
    return "\n".join(fuera) + "\n"


def hay_navegador(env):
    """Whether the desktop would open an https address with some program in this environment,
    asked of GIO as the shell asks it."""
    pregunta = ("import ctypes, sys\n"
                "gio = ctypes.CDLL('libgio-2.0.so.0')\n"
                "gio.g_app_info_get_default_for_uri_scheme.restype = ctypes.c_void_p\n"
                "sys.exit(0 if gio.g_app_info_get_default_for_uri_scheme(b'https') else 1)\n")
    return subprocess.run([sys.executable, "-c", pregunta], env=env).returncode == 0


def preparar_navegador(casa, env):
    """Where no browser is set up, the home's default for http and https is a stand-in that
    writes down what the shell asked it to open. False when a real browser is there."""
    entrada = casa / "data" / "applications" / NAVEGADOR_SUPLENTE
    entrada.unlink(missing_ok=True)
    if hay_navegador(env):
        return False
    suplente = casa / "bin" / "navegador"
    suplente.parent.mkdir(exist_ok=True)
    suplente.write_text('#!/bin/sh\nprintf "%s\\n" "$1" >> "$(dirname "$0")/../navegador.txt"\n')
    suplente.chmod(0o755)
    entrada.parent.mkdir(parents=True, exist_ok=True)
    entrada.write_text("[Desktop Entry]\nType=Application\nName=Navegador del recorrido\n"
                       f"Exec={argumento_exec(str(suplente))} %u\nNoDisplay=true\n"
                       "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    lista = casa / "config" / "mimeapps.list"
    texto = lista.read_text() if lista.exists() else ""
    lista.write_text(con_predeterminados(texto, {
        "x-scheme-handler/http": NAVEGADOR_SUPLENTE,
        "x-scheme-handler/https": NAVEGADOR_SUPLENTE}))
    return True


def boton_de_entrada(pagina):
    """The deep link of the sign-in button of the demo's login page, or None."""
    encontrado = re.search(r'id="entrar"[^>]*\shref="([^"]*)"', pagina)
    return html.unescape(encontrado.group(1)) if encontrado else None


def leer_pagina(url, autoridad):
    with urlopen(url, context=ssl.create_default_context(cafile=str(autoridad)),
                 timeout=30) as r:
        return r.read().decode()


class Recorrido:
    def __init__(self, a):
        self.a = a
        self.casa = Path(a.casa).resolve()
        self.env = entorno_de_hogar(self.casa)
        self.local = self.casa / "local"
        self.instalado = self.local / a.nombre / a.archivo_programa
        self.registro = self.casa / "peticiones.jsonl"
        self.abiertas = self.casa / "navegador.txt"
        self.leidas = {self.registro: 0, self.abiertas: 0}
        self.iniciados = []
        self.agente = None
        self.shell = None  # the process that loaded the demo last
        self.actualizacion = None  # what has been seen of the update under way
        self.servidas = []  # sizes of the packages the demo handed over, not yet told
        self.cerrojo = threading.Lock()
        self.enlace = None
        self.entrada_abierta = True

    def empezar_demo(self):
        self.registro.write_text("")
        self.abiertas.unlink(missing_ok=True)
        try:
            self.demo = aplicacion_demo.servir(
                self.a.puerto, self.a.certificados / "servidor.pem",
                self.a.certificados / "servidor.key", str(self.registro), str(self.a.paquete))
        except OSError as e:
            if e.errno == errno.EADDRINUSE:
                sys.exit(puerto_tomado(self.a.puerto, self.a.orden))
            sys.exit(f"the demo cannot listen on port {self.a.puerto} of 127.0.0.1: {e.strerror}")
        self.demo.al_servir = self.servida
        threading.Thread(target=self.demo.serve_forever, daemon=True).start()
        decir(f"the demo web application: https://127.0.0.1:{self.a.puerto}/ "
              f"(its test authority: {self.a.certificados / 'ca.pem'})")

    def iniciar(self, *orden):
        self.iniciados.append(subprocess.Popen([str(x) for x in orden], env=self.env,
                                               start_new_session=True))

    def empezar(self):
        self.empezar_demo()
        decir(f"the tour's home: {self.casa} (HOME, LOCALAPPDATA, the XDG folders and TEMP of "
              "every program it starts)")
        if preparar_navegador(self.casa, self.env):
            decir("no browser is set up for https here: the shell's login hand-off comes back to "
                  "this tour")
        else:
            decir("the login opens in this desktop's browser, started in the tour's home: it will"
                  " warn about the demo's test certificate")
        if self.a.instalador:
            decir("the installer carries the demo build of the setup package; like the real one, "
                  "its install ends every running program of yours named "
                  f"{self.a.archivo_programa}")
            self.iniciar(self.a.instalador)
        else:
            r = subprocess.run([str(self.a.paquete), "/S"], env=self.env)
            if r.returncode != 0:
                sys.exit(f"the demo build of the setup package did not install (exit code "
                         f"{r.returncode})")
            decir(f"installed the demo build of the setup package: {self.instalado}")
            self.iniciar(self.instalado)
        decir("Ctrl+C ends the tour; so does closing the last window it opened")

    def nuevas_lineas(self, archivo):
        try:
            with open(archivo, encoding="utf-8") as f:
                f.seek(self.leidas[archivo])
                texto = f.read()
        except OSError:
            return []
        completo = texto[:texto.rfind("\n") + 1]
        self.leidas[archivo] += len(completo.encode())
        return completo.splitlines()

    def servida(self, ruta, tamano):
        """On the demo's thread: a package handed over in full, told by the tour's loop."""
        with self.cerrojo:
            self.servidas.append(tamano)

    def shell_actual(self):
        """The newest process of the installed program that is not handing a link over."""
        shells = [p for p in procesos_del_hogar(self.local)
                  if len(argumentos_de(p) or []) == 1 and
                  os.path.realpath(f"/proc/{p}/exe") == str(self.instalado)]
        return max(shells, key=lambda p: comienzo(p) or 0, default=None)

    def contar_peticiones(self):
        for linea in self.nuevas_lineas(self.registro):
            peticion = json.loads(linea)
            ruta = peticion["ruta"].split("?")[0]
            if ruta == "/":
                self.cargada(peticion["agente"])
            elif ruta == "/escritorio/actualizar":
                self.actualizacion = {"shell": self.shell, "programa": identidad(self.instalado),
                                      "dichas": []}
                decir(f"update: the shell asked the demo for the package ({peticion['ruta']})")
            elif ruta == "/auth/confirmar":
                decir("the shell opened the login's confirmation page")

    def cargada(self, agente):
        """The demo's page was asked for: by the same shell, or by one that started anew."""
        antes, agente_antes = self.shell, self.agente
        self.shell, self.agente = self.shell_actual(), agente
        nuevo = antes is not None and self.shell not in (None, antes)
        if nuevo and self.actualizacion:
            self.contar_actualizacion()
            tomada = "tomada" in self.actualizacion["dichas"]
            if tomada and "instalada" not in self.actualizacion["dichas"]:
                decir(f"update: the setup did not replace {self.instalado}: the shell that "
                      "started again is the earlier program")
            self.actualizacion = None  # taken and done, or it came to nothing
            if tomada:
                version = re.search(r"CorvanilEscritorio/(\S+)", agente)
                decir(f"update: the shell started again as a new process ({self.shell}), version "
                      f"{version.group(1) if version else 'unknown'}, and loaded the demo; user "
                      f"agent it presented:\n  {agente}")
                return
        if nuevo and agente_antes and agente.endswith(" CND/1") != agente_antes.endswith(" CND/1"):
            if agente.endswith(" CND/1"):
                decir(f"direct printing on: the shell started again as a new process "
                      f"({self.shell}); its user agent now ends with CND/1:\n  {agente}")
            else:
                decir(f"direct printing off: the shell started again as a new process "
                      f"({self.shell}); its user agent no longer ends with CND/1:\n  {agente}")
        elif nuevo:
            decir(f"the shell started again as a new process ({self.shell}) and loaded the demo; "
                  f"user agent it presented:\n  {agente}")
        elif agente != agente_antes:
            decir(f"the shell loaded the demo; user agent it presented:\n  {agente}")

    def contar_actualizacion(self):
        """Tells the update's steps in their order, each once, as soon as it is seen: the
        package served, taken (the shell ended and the setup runs, or the program was replaced)
        and installed."""
        a = self.actualizacion
        if not a:
            return
        dichas = a["dichas"]
        if "servida" not in dichas:
            with self.cerrojo:
                tamano = self.servidas.pop(0) if self.servidas else None
            if tamano is None:
                return
            dichas.append("servida")
            decir(f"update: the demo served the setup package ({tamano:,} bytes); the shell now "
                  "checks its signature")
        procesos = procesos_del_hogar(self.local)
        instalada = identidad(self.instalado) not in (a["programa"], None)
        if "tomada" not in dichas and (instalada or (
                a["shell"] not in procesos and corre_un_setup(procesos))):
            dichas.append("tomada")
            decir("update: the shell took the package, its signature checked, and ended; the "
                  "setup installs it")
        if "instalada" not in dichas and instalada:
            dichas.append("instalada")
            decir(f"update: the setup installed the new program: {self.instalado}")

    def contar_aperturas(self):
        for url in self.nuevas_lineas(self.abiertas):
            decir(f"the shell asked the browser to open:\n  {url}")
            # Only the demo's pages are read; anything else is only shown.
            if not url.startswith(f"https://127.0.0.1:{self.a.puerto}/"):
                continue
            try:
                self.enlace = boton_de_entrada(leer_pagina(url, self.a.certificados / "ca.pem"))
            except OSError as e:
                decir(f"(that page could not be read: {e})")
                continue
            if self.enlace:
                decir(f"that page's sign-in button leads back to the shell with:\n  {self.enlace}\n"
                      "press Enter to follow it, as the button would")

    def leer_entrada(self, segundos):
        if not self.entrada_abierta:
            time.sleep(segundos)
            return
        if not select.select([sys.stdin], [], [], segundos)[0]:
            return
        if not sys.stdin.readline():
            self.entrada_abierta = False
        elif self.enlace:
            decir("handing the sign-in link to the shell, as the system does for the browser")
            try:
                subprocess.run([str(self.instalado), self.enlace], env=self.env)
            except OSError as e:
                decir(f"(the shell could not be started: {e})")
            self.enlace = None

    def seguir(self):
        vivo = time.monotonic()
        while time.monotonic() - vivo < GRACIA:
            for p in self.iniciados:
                p.poll()
            self.contar_peticiones()
            self.contar_actualizacion()
            self.contar_aperturas()
            if procesos_del_hogar(self.local):
                vivo = time.monotonic()
            self.leer_entrada(0.25)
        decir("no program of the tour's home is left: the tour ends")

    def cerrar(self):
        terminar_hogar(self.local, amable=True)
        for p in self.iniciados:
            p.wait()
        if hasattr(self, "demo"):
            self.demo.shutdown()
            self.demo.server_close()


def argumentos():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--comprobar-puerto", type=int, metavar="N",
                   help="only check that the demo's port is free")
    p.add_argument("--orden", default="scripts/run",
                   help="the command that started the tour, for its messages")
    p.add_argument("--casa", type=Path, help="the throw-away home")
    p.add_argument("--puerto", type=int)
    p.add_argument("--certificados", type=Path, help="folder made by certificados.sh")
    p.add_argument("--paquete", type=Path, help="the setup package the build made for the demo")
    p.add_argument("--instalador", type=Path, help="the installer to open instead of the shell")
    p.add_argument("--nombre", default=os.environ.get("CORVANIL_NOMBRE", "Corvanil"),
                   help="the product name, which names the install folder")
    p.add_argument("--archivo-programa",
                   default=os.environ.get("CORVANIL_ARCHIVO_PROGRAMA", "corvanil"),
                   help="the shell's program file name")
    a = p.parse_args()
    if a.comprobar_puerto is None and not all([a.casa, a.puerto, a.certificados, a.paquete]):
        p.error("--casa, --puerto, --certificados and --paquete are required")
    return a


def main():
    a = argumentos()
    if a.comprobar_puerto is not None:
        if not puerto_libre(a.comprobar_puerto):
            sys.exit(puerto_tomado(a.comprobar_puerto, a.orden))
        return 0

    def fin(*_):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, fin)
    recorrido = Recorrido(a)
    try:
        recorrido.empezar()
        recorrido.seguir()
    except KeyboardInterrupt:
        decir("\nending the tour and the programs of its home")
    finally:
        recorrido.cerrar()
    return 0


if __name__ == "__main__":
    sys.exit(main())
