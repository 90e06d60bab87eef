"""One run of the shell under test: its own folders, the demo web application, and clean-up.

Every shell process of a session is found by the LOCALAPPDATA folder in its environment, so a
shell that restarted itself (a new process) is still found and ended.
"""
import hashlib
import json
import os
import shutil
import subprocess
import threading
from pathlib import Path

import aplicacion_demo
from espera import LIMITE, esperar
from hogar_temporal import hogar_temporal
from procesos import procesos_del_hogar, terminar_hogar, vivo
from puerto import servidor_en

BIN = Path(os.environ["CORVANIL_BIN"])
CERTIFICADOS = Path(os.environ["CORVANIL_CERTIFICADOS"])
PUERTO = int(os.environ["CORVANIL_PUERTO"])
PREFIJO = os.environ["CORVANIL_PREFIJO"]
VENTANA_X = Path(os.environ["VENTANA_X"])
LECTOR_DIALOGOS = os.environ["LECTOR_DIALOGOS"]
BASE = f"https://127.0.0.1:{PUERTO}"

NAVEGADOR = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
             "Chrome/140.0.0.0 Safari/537.36 Edg/140.0.0.0")
PRODUCTO = " CorvanilEscritorio/" + os.environ["CORVANIL_VERSION"]


def huella(guid):
    return hashlib.sha256((PREFIJO + guid).encode()).hexdigest()[:32]


def captura(nombre, env=None):
    """Saves a picture of the screen in the build folder, for a person to look at; its path."""
    carpeta = BIN / "capturas"
    carpeta.mkdir(exist_ok=True)
    subprocess.run([str(VENTANA_X), "captura", "root", str(carpeta / f"{nombre}.png")], env=env,
                   check=True, timeout=LIMITE)
    return carpeta / f"{nombre}.png"


def hijos(pid):
    """(pid, program name, state) of each process whose parent is `pid`."""
    for d in Path("/proc").iterdir():
        try:
            stat = (d / "stat").read_text()
        except OSError:
            continue
        campos = stat[stat.rindex(")") + 2:].split()
        if campos[1] == str(pid):
            yield int(d.name), stat[stat.index("(") + 1:stat.rindex(")")], campos[0]


class Sesion:
    def __init__(self, escuchando=True):
        """`escuchando` False: nothing listens on the web application's port until `escuchar`."""
        self.servidor = None
        self.procesos = []
        # The server first: when its port is taken, nothing has been made yet.
        if escuchando:
            self._servidor_nuevo()
        try:
            self._preparar()
        except BaseException:
            if self.servidor:
                self.servidor.server_close()
            raise
        if escuchando:
            self._servir()

    def _servidor_nuevo(self):
        self.servidor = servidor_en(PUERTO, lambda: aplicacion_demo.servir(
            PUERTO, CERTIFICADOS / "servidor.pem", CERTIFICADOS / "servidor.key"))

    def _servir(self):
        self.servidor.registro = str(self.registro)
        threading.Thread(target=self.servidor.serve_forever, daemon=True).start()

    def escuchar(self):
        """The web application comes up."""
        self._servidor_nuevo()
        self._servir()

    def _preparar(self):
        self.raiz, self.env = hogar_temporal("corvanil-gui-")
        self.local = self.raiz / "local"
        self.datos = self.local / "com.corvanil.app"
        self.registro = self.raiz / "peticiones.jsonl"
        self.abiertas = self.raiz / "abiertas.txt"
        self.leidos = self.raiz / "dialogos.jsonl"
        (self.raiz / "bin").mkdir()
        self._navegador_falso()
        self.env["PATH"] = f"{self.raiz / 'bin'}:{os.environ.get('PATH', '')}"
        # What the shell's dialogs show, which X does not tell.
        self.env["GTK_MODULES"] = LECTOR_DIALOGOS
        self.env["LECTOR_DIALOGOS_SALIDA"] = str(self.leidos)

    def _navegador_falso(self):
        """Stands in for the desktop's default browser: it only writes down what it was asked to
        open."""
        guion = self.raiz / "bin" / "navegador-falso"
        guion.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.abiertas}"\n')
        guion.chmod(0o755)
        apps = self.raiz / "data" / "applications"
        apps.mkdir(parents=True)
        (apps / "navegador-falso.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Navegador falso\n"
            f"Exec={guion} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        (self.raiz / "config" / "mimeapps.list").write_text(
            "[Default Applications]\nx-scheme-handler/http=navegador-falso.desktop\n"
            "x-scheme-handler/https=navegador-falso.desktop\n")

    # The shell.
    def lanzar(self, programa="corvanil_prueba", *args, stderr=None, entorno=None):
        """Starts `programa`: a program of the build by its name, or any by its full path.
        `entorno` changes the session's environment for it: a value of None unsets the name."""
        env = dict(self.env)
        for nombre, valor in (entorno or {}).items():
            if valor is None:
                env.pop(nombre, None)
            else:
                env[nombre] = valor
        p = subprocess.Popen([str(BIN / programa), *args], env=env, start_new_session=True,
                             stdout=subprocess.DEVNULL,
                             stderr=stderr if stderr is not None else subprocess.DEVNULL)
        self.procesos.append(p)
        return p

    def pids(self):
        """Every live shell process of this session (a restarted one included)."""
        def es_shell(pid):
            try:
                return os.readlink(f"/proc/{pid}/exe").split("/")[-1].startswith("corvanil")
            except OSError:  # ended meanwhile
                return False
        return [pid for pid in procesos_del_hogar(self.local) if es_shell(pid)]

    def ventanas(self, pid):
        r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", ".*"], capture_output=True, text=True)
        return [int(x) for x in r.stdout.split()]

    def foco(self):
        r = subprocess.run(["xdotool", "getwindowfocus", "-f"], capture_output=True, text=True)
        return int(r.stdout) if r.stdout.strip().isdigit() else None

    def hora_x(self):
        """The X server's time now, as a launcher stamps the user's action that starts a
        program."""
        return int(subprocess.run([str(VENTANA_X), "hora"], env=self.env, capture_output=True,
                                  text=True, check=True, timeout=10).stdout)

    def ventana_raiz(self):
        r = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True)
        return int(r.stdout.split("Window id:")[1].split()[0], 16)

    def captura(self, nombre):
        return captura(nombre, self.env)

    def procesos_web(self, pid):
        """The web content processes that the shell `pid` started."""
        return [h for h, nombre, estado in hijos(pid)
                if nombre.startswith("WebKitWebProces") and estado != "Z"]

    def memoria(self, pid):
        """Resident memory (KiB) of the shell `pid` and of the web engine's processes it started."""
        total = 0
        for p in (pid, *(h for h, _, _ in hijos(pid))):
            try:
                total += next(int(l.split()[1]) for l in Path(f"/proc/{p}/status").read_text()
                              .splitlines() if l.startswith("VmRSS:"))
            except (OSError, StopIteration):
                continue
        return total

    def procesos_curl(self):
        """The live curl processes of this session."""
        marca = f"TEMP={self.raiz / 'temp'}".encode()
        encontrados = []
        for d in Path("/proc").iterdir():
            try:
                if (d / "comm").read_text().strip() == "curl" and \
                        marca in (d / "environ").read_bytes().split(b"\0") and vivo(d.name):
                    encontrados.append(int(d.name))
            except OSError:
                continue
        return encontrados

    def dialogos(self):
        """Each dialog the session's shells have shown, in order: its window ("ventana"), title,
        texts top to bottom, the box's label ("casilla", "" for none), its buttons, where
        "Aceptar" is on the screen ([x, y, width, height]) and the size it asks for ("pide"),
        which may be more than it got."""
        if not self.leidos.exists():
            return []
        # Lines end at "\n" alone: a text may hold other line breaks.
        return [json.loads(l) for l in self.leidos.read_text().split("\n") if l]

    def propiedades(self, ventana):
        return subprocess.run(["xprop", "-id", str(ventana)], capture_output=True,
                              text=True).stdout

    # The web application's side.
    def peticiones(self, ruta=None):
        if not self.registro.exists():
            return []
        todas = [json.loads(l) for l in self.registro.read_text().splitlines() if l]
        return [p for p in todas if ruta is None or p["ruta"].split("?")[0] == ruta]

    def esperar_peticiones(self, ruta, cuantas=1, segundos=LIMITE):
        return esperar(lambda: len(self.peticiones(ruta)) >= cuantas and self.peticiones(ruta),
                       segundos)

    def pagina_que_pide(self, *destinos):
        """Serves "/" once as a page that navigates to each of `destinos`, 300 ms apart; what
        reaches the page's alert is sent back to "/prueba/alerta"."""
        ida = [True]
        pasos = "".join(f"setTimeout(() => location.href = '{d}', {300 * (i + 1)});"
                        for i, d in enumerate(destinos))

        def inicio():
            if ida[0]:
                ida[0] = False
                return ("<!doctype html><script>window.alert = m => fetch('/prueba/alerta?m=' +"
                        f" encodeURIComponent(m)); {pasos}</script>")
            return None
        self.servidor.inicio = inicio

    def carpeta_privada(self):
        """This user's private folder in the session's temporary folder."""
        return self.raiz / "temp" / f"corvanil-{os.geteuid()}"

    def abiertas_en_navegador(self):
        return self.abiertas.read_text().splitlines() if self.abiertas.exists() else []

    def paquete_firmado(self, programa, tamano=1_100_000):
        """`programa` padded to `tamano` bytes and signed like an update package."""
        datos = Path(programa).read_bytes()
        datos += b"\0" * max(0, tamano - len(datos))
        contenido = self.raiz / "paquete-sin-firma"
        contenido.write_bytes(datos)
        firma = subprocess.run(
            ["openssl", "cms", "-sign", "-binary", "-outform", "DER", "-in", str(contenido),
             "-signer", str(CERTIFICADOS / "firma.pem"), "-inkey", str(CERTIFICADOS / "firma.key")],
            check=True, capture_output=True).stdout
        paquete = self.raiz / "paquete.exe"
        paquete.write_bytes(datos + firma + len(firma).to_bytes(8, "little") + b"CVSIGN01")
        return paquete

    def cerrar(self):
        # Every process of the session ends before its home goes, whoever started it: a shell
        # that started itself again, the setup an update runs and the shell it starts after it,
        # the web engine's helpers still writing their caches.
        for p in self.procesos:
            if p.poll() is None:
                p.kill()
        terminar_hogar(self.local)
        for p in self.procesos:
            p.wait()
        if self.servidor:
            self.servidor.shutdown()
            self.servidor.server_close()
        shutil.rmtree(self.raiz, ignore_errors=True)
