"""A throw-away home for one test: the user's folders under a temporary folder, and runs of the
setup package and its uninstaller in it."""
import ctypes
import fcntl
import os
import shutil
import subprocess
from pathlib import Path

from espera import esperar
from hogar_temporal import CARPETAS, hogar_temporal
from procesos import terminar_hogar

PAQUETE = Path(os.environ["PAQUETE"])
PAQUETE_SIN_WEBVIEW = Path(os.environ["PAQUETE_SIN_WEBVIEW"])
PAQUETE_ECO = Path(os.environ["PAQUETE_ECO"])
PAQUETE_ESPERA_CORTA = Path(os.environ["PAQUETE_ESPERA_CORTA"])  # eco's, waiting 1 s for the lock
PROGRAMA = Path(os.environ["PROGRAMA"])
VENTANA_X = Path(os.environ["VENTANA_X"])
CAPTURAS = Path(os.environ["CAPTURAS"])
# The shell product's identity, as the build has it.
NOMBRE = os.environ["CORVANIL_NOMBRE"]
VERSION = os.environ["CORVANIL_VERSION"]
IDENTIFICADOR = os.environ["CORVANIL_IDENTIFICADOR"]
ARCHIVO_PROGRAMA = os.environ["CORVANIL_ARCHIVO_PROGRAMA"]
CANDADO = os.environ["CORVANIL_CANDADO"]

NADIE = 65534


def en_paginas(tamano):
    """What `tamano` bytes take on a disk of the tests' own (a tmpfs): whole 4 KiB pages."""
    pagina = 4096
    return (tamano + pagina - 1) // pagina * pagina


def como_nadie():
    os.setgid(NADIE)
    os.setuid(NADIE)


def sin_poder_matar():
    """Root, but without the capability that lets it signal other users' processes."""
    pr_capbset_drop, cap_kill = 24, 5
    ctypes.CDLL(None, use_errno=True).prctl(pr_capbset_drop, cap_kill, 0, 0, 0)


class Hogar:
    def __init__(self):
        # Other users (the process that may not be closed) must reach the install folder.
        self.raiz, self.env = hogar_temporal("corvanil-paquete-", modo=0o755)
        self.raiz.chmod(0o755)
        self.home = self.raiz / "home"
        self.local = self.raiz / "local"
        self.datos = self.raiz / "data"
        self.config = self.raiz / "config"
        self.temp = self.raiz / "temp"
        self.procesos = []
        self.candados = []

    # Where things land.
    @property
    def carpeta(self):
        return self.local / NOMBRE

    @property
    def programa(self):
        return self.carpeta / ARCHIVO_PROGRAMA

    @property
    def desinstalador(self):
        return self.carpeta / "uninstall"

    @property
    def acceso_menu(self):
        return self.datos / "applications" / NOMBRE / f"{NOMBRE}.desktop"

    @property
    def acceso_escritorio(self):
        return self.home / "Desktop" / f"{NOMBRE}.desktop"

    @property
    def manejador_url(self):
        return self.datos / "applications" / f"{IDENTIFICADOR}-corvanil-handler.desktop"

    def registro(self, grupo):
        """A settings group as a list of (name, value), or None."""
        archivo = self.config / NOMBRE / f"{grupo}.conf"
        if not archivo.exists():
            return None
        valores = []
        for linea in archivo.read_text().splitlines():
            nombre, _, valor = linea.partition("=")
            valores.append((nombre, valor))
        return valores

    def escribir_registro(self, grupo, valores):
        archivo = self.config / NOMBRE / f"{grupo}.conf"
        archivo.parent.mkdir(parents=True, exist_ok=True)
        archivo.write_text("".join(f"{n}={v}\n" for n, v in valores))

    @property
    def candado(self):
        """The install lock, in the user's private folder in the home's temporary folder."""
        return self.temp / f"corvanil-{os.geteuid()}" / CANDADO

    def tomar_candado(self):
        """Holds the install lock as another run would, until soltar_candado() or the home's end;
        the open descriptor."""
        self.candado.parent.mkdir(mode=0o700, exist_ok=True)
        fd = os.open(self.candado, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
        self.candados.append(fd)
        fcntl.flock(fd, fcntl.LOCK_EX)
        return fd

    def soltar_candado(self):
        for fd in self.candados:
            fcntl.flock(fd, fcntl.LOCK_UN)

    def espera_el_candado(self, p):
        """True once the process `p` has the install lock's file open, to take it."""
        try:
            return any(os.readlink(f"/proc/{p.pid}/fd/{fd}") == str(self.candado)
                       for fd in os.listdir(f"/proc/{p.pid}/fd"))
        except OSError:
            return False

    def archivos(self):
        """Every entry under the home's folders, relative to the root."""
        return sorted(str(p.relative_to(self.raiz)) for p in self.raiz.rglob("*"))

    # Runs.
    def aparte(self, montar, programa, *args, despues=None):
        """The command line that runs `programa` in a mount namespace of its own, after the shell
        command `montar` has made its mounts there, so that they go with the run; `despues`, a
        shell command run after it, sees them too."""
        guion = f"{montar} || exit 99; "
        guion += f'"$0" "$@"; codigo=$?; {despues}; exit $codigo' if despues else 'exec "$0" "$@"'
        return ["unshare", "--mount", "--propagation", "private", "sh", "-c", guion,
                str(programa), *args]

    def en_disco(self, tamano, programa, *args, despues=None, hogar_entero=False):
        """The command line that runs `programa` with a disk of `tamano` bytes of its own (a
        tmpfs) as the local application-data folder, or as the whole home with its folders made
        anew on it (`hogar_entero`)."""
        if hogar_entero:
            carpetas = " ".join(f'"{self.env[v]}"' for v in CARPETAS)
            montar = (f'mount -t tmpfs -o size={tamano},mode=755 tmpfs "{self.raiz}" && '
                      f'mkdir {carpetas} && chmod 700 "$XDG_RUNTIME_DIR"')
        else:
            montar = f'mount -t tmpfs -o size={tamano} tmpfs "$LOCALAPPDATA"'
        return self.aparte(montar, programa, *args, despues=despues)

    @staticmethod
    def solo_lectura(carpeta):
        """The mounts for `aparte` that make `carpeta` read-only, for root as well."""
        return f'mount --bind "{carpeta}" "{carpeta}" && mount -o remount,bind,ro "{carpeta}"'

    def correr(self, *args, paquete=None, preexec=None, **kw):
        return subprocess.run([str(paquete or PAQUETE), *args], env=self.env,
                              capture_output=True, timeout=120, preexec_fn=preexec, **kw)

    def lanzar(self, programa, *args, preexec=None):
        p = subprocess.Popen([str(programa), *args], env=self.env, preexec_fn=preexec,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procesos.append(p)
        return p

    def corre(self, p, programa):
        """True once the process runs `programa` (after its exec)."""
        try:
            return os.readlink(f"/proc/{p.pid}/exe") == str(programa)
        except OSError:
            return False

    def cerrar(self):
        for fd in self.candados:
            os.close(fd)
        # What the runs started too (a shell that a wizard opened, a copy still at work) ends
        # before the home goes.
        for p in self.procesos:
            if p.poll() is None:
                p.kill()
        terminar_hogar(self.local)
        for p in self.procesos:
            p.wait()
        shutil.rmtree(self.raiz, ignore_errors=True)
