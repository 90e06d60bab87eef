"""The shell's self-update with the real setup package, signed as an update: the installed shell
downloads it, runs it silently and comes back as the newly installed program."""
import os
import subprocess
import unittest
from pathlib import Path

from espera import LIMITE, esperar
from sesion import Sesion

PAQUETE = Path(os.environ["PAQUETE_PRUEBA"])
ENTREGABLE = Path(os.environ["ENTREGABLE_PRUEBA"])  # the shell as the package carries it


class Actualizacion(unittest.TestCase):
    def setUp(self):
        self.s = Sesion()
        self.addCleanup(self.s.cerrar)

    def test_the_installed_shell_updates_itself_and_starts_again_installed(self):
        s = self.s
        r = subprocess.run([str(PAQUETE), "/S"], env=s.env, capture_output=True, timeout=LIMITE)
        self.assertEqual(r.returncode, 0, r.stderr)
        instalado = s.local / "Corvanil" / "corvanil"
        antes = instalado.stat().st_ino

        s.servidor.paquete = str(PAQUETE)
        s.pagina_que_pide("/escritorio/actualizar")
        shell = s.lanzar(instalado)
        self.assertEqual(shell.wait(timeout=LIMITE), 0,
                         "the shell exits once the setup is on its way")
        self.assertEqual([d["ruta"] for d in s.peticiones("/escritorio/actualizar")],
                         ["/escritorio/actualizar?modo=auto"])
        self.assertTrue(s.esperar_peticiones("/", 2), "started again")

        def de_vuelta():
            pids = s.pids()
            return len(pids) == 1 and os.readlink(f"/proc/{pids[0]}/exe") == str(instalado)

        self.assertTrue(esperar(de_vuelta), "the installed program runs, not a deleted one")
        self.assertNotEqual(instalado.stat().st_ino, antes, "the setup replaced it")
        self.assertEqual(instalado.read_bytes(), ENTREGABLE.read_bytes())


if __name__ == "__main__":
    unittest.main()
