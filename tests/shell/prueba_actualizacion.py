"""The shell's self-update with the real setup package, signed as an update: the installed shell
downloads it, runs it silently and comes back as the newly installed program."""
import fcntl
import os
import subprocess
import unittest
from pathlib import Path

from espera import LIMITE, esperar
from sesion import Sesion

PAQUETE = Path(os.environ["PAQUETE_PRUEBA"])
ENTREGABLE = Path(os.environ["ENTREGABLE_PRUEBA"])  # the shell as the package carries it
CANDADO = os.environ["CORVANIL_CANDADO"]  # the install lock's file


def abierto_por_otros(archivo):
    """The processes other than this one that have `archivo` open."""
    encontrados = []
    for d in Path("/proc").iterdir():
        if not d.name.isdigit() or int(d.name) == os.getpid():
            continue
        try:
            if any(os.readlink(fd) == str(archivo) for fd in (d / "fd").iterdir()):
                encontrados.append(int(d.name))
        except OSError:
            continue
    return encontrados


class Actualizacion(unittest.TestCase):
    def setUp(self):
        self.s = Sesion()
        self.addCleanup(self.s.cerrar)

    @property
    def instalado(self):
        return self.s.local / "Corvanil" / "corvanil"

    def instalar(self):
        """Installs the package by hand; the program file's inode."""
        r = subprocess.run([str(PAQUETE), "/S"], env=self.s.env, capture_output=True,
                           timeout=LIMITE)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.instalado.stat().st_ino

    def actualizar(self):
        """Starts the installed shell on a page that asks for the update."""
        s = self.s
        s.servidor.paquete = str(PAQUETE)
        s.pagina_que_pide("/escritorio/actualizar")
        shell = s.lanzar(self.instalado)
        self.assertEqual(shell.wait(timeout=LIMITE), 0,
                         "the shell exits once the setup is on its way")

    def test_the_installed_shell_updates_itself_and_starts_again_installed(self):
        s = self.s
        instalado = self.instalado
        antes = self.instalar()
        self.actualizar()
        self.assertEqual([d["ruta"] for d in s.peticiones("/escritorio/actualizar")],
                         ["/escritorio/actualizar?modo=auto"])
        self.assertTrue(s.esperar_peticiones("/", 2), "started again")

        def de_vuelta():
            pids = s.pids()
            return len(pids) == 1 and os.readlink(f"/proc/{pids[0]}/exe") == str(instalado)

        self.assertTrue(esperar(de_vuelta), "the installed program runs, not a deleted one")
        self.assertNotEqual(instalado.stat().st_ino, antes, "the setup replaced it")
        self.assertEqual(instalado.read_bytes(), ENTREGABLE.read_bytes())

    def test_the_updates_setup_waits_while_another_install_runs(self):
        """The update's setup holds the install lock too: while another install holds it, the
        setup replaces nothing; once it is let go, the update goes through."""
        s = self.s
        antes = self.instalar()
        candado = s.carpeta_privada() / CANDADO
        s.carpeta_privada().mkdir(mode=0o700, exist_ok=True)
        fd = os.open(candado, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
        self.addCleanup(os.close, fd)
        fcntl.flock(fd, fcntl.LOCK_EX)  # as an installer would
        self.actualizar()
        self.assertTrue(esperar(lambda: abierto_por_otros(candado)), "the setup waits for it")
        self.assertEqual(self.instalado.stat().st_ino, antes, "nothing replaced meanwhile")
        fcntl.flock(fd, fcntl.LOCK_UN)
        self.assertTrue(s.esperar_peticiones("/", 2), "started again")
        self.assertTrue(esperar(lambda: self.instalado.stat().st_ino != antes), "then updated")


if __name__ == "__main__":
    unittest.main()
