"""The installer `instalar_corvanil` as the build makes it is the file that goes to the shops:
delivered as the shell is, its debugging information kept beside it."""
import os
import unittest
from pathlib import Path

from entrega import comprobar_entregado

INSTALADOR = Path(os.environ["INSTALADOR_BIN"]) / "installer/instalar_corvanil"


class Entregado(unittest.TestCase):
    def test_the_installer_is_delivered_without_its_debugging_information(self):
        comprobar_entregado(self, INSTALADOR)


if __name__ == "__main__":
    unittest.main()
