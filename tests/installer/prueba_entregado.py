"""The installer `instalar_corvanil` as the build makes it is the file that goes to the shops:
delivered as the shell is, its debugging information kept beside it."""
import os
import unittest
from pathlib import Path

from entrega import comprobar_entregado

INSTALADOR = Path(os.environ["INSTALADOR_BIN"]) / "installer/instalar_corvanil"
FUENTE = os.environ["FUENTE"]


class Entregado(unittest.TestCase):
    def test_the_installer_is_delivered_without_its_debugging_information(self):
        comprobar_entregado(self, INSTALADOR)

    def test_no_shipped_program_names_the_build_machine_s_folders(self):
        """Their fatal errors name source files relative to the project: neither the installer
        nor the package and the shell that it carries hold the folder they were built from."""
        contenido = INSTALADOR.read_bytes()
        donde = contenido.find(f"{FUENTE}/".encode())
        self.assertEqual(donde, -1, contenido[donde:donde + 200])


if __name__ == "__main__":
    unittest.main()
