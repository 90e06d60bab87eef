"""End to end, in a throw-away home: the installer's real window installs the real setup package
it carries (of a test build of the shell that loads the demo web application), starts the
installed shell, a silent run of the same package updates it while it runs, and the uninstaller
removes it again; the shell's data stays throughout."""
import os
import subprocess
import threading
import unittest
from pathlib import Path

import aplicacion_demo
from procesos import vivo
from puntero import mover
from ventana_instalador import BIN, VERSION, PruebaInstalador, esperar

INSTALADOR = BIN / "tests/installer/instalar_corvanil_extremo"
PAQUETE = Path(os.environ["PAQUETE_EXTREMO"])
ENTREGABLE = Path(os.environ["ENTREGABLE_EXTREMO"])  # the shell as the package carries it
DEMO_PUERTO = int(os.environ["DEMO_PUERTO"])
CERTIFICADOS = Path(os.environ["DEMO_CERTIFICADOS"])
ID = "com.corvanil.app"


class Extremo(PruebaInstalador):
    def setUp(self):
        super().setUp()
        self.peticiones = self.raiz / "peticiones.jsonl"
        self.demo = aplicacion_demo.servir(DEMO_PUERTO, CERTIFICADOS / "servidor.pem",
                                           CERTIFICADOS / "servidor.key", str(self.peticiones))
        threading.Thread(target=self.demo.serve_forever, daemon=True).start()
        self.addCleanup(self.demo.server_close)
        self.addCleanup(self.demo.shutdown)

    def shells(self):
        """This home's shell processes: those that run a program under it."""
        encontrados = []
        for d in Path("/proc").iterdir():
            try:
                if (d.name.isdigit() and os.readlink(d / "exe").startswith(str(self.raiz)) and
                        vivo(d.name)):
                    encontrados.append(int(d.name))
            except OSError:
                continue
        return encontrados

    def entradas(self):
        datos, config = self.raiz / "data", self.raiz / "config"
        return {
            "menu": datos / "applications" / "Corvanil" / "Corvanil.desktop",
            "escritorio": self.raiz / "home" / "Desktop" / "Corvanil.desktop",
            "manejador": datos / "applications" / f"{ID}-corvanil-handler.desktop",
            "mimeapps": config / "mimeapps.list",
            "icono": datos / "icons" / "hicolor" / "128x128" / "apps" / f"{ID}.png",
        }

    def test_install_open_update_while_running_and_uninstall(self):
        datos = self.raiz / "local" / ID
        p = self.lanzar(INSTALADOR)
        ventana = self.ventana(p)
        self.assertEqual(self.js("""await esperar(() => texto("version").includes("·"));
return ["version", "titulo", "instalar"].map(texto);"""),
                         [f"Corvanil para Linux · v{VERSION}", "Bienvenido a Corvanil",
                          "Instalar"])

        # "Instalar": the carried package is written, run silently and the shell lands.
        self.pulsar(ventana, "instalar")
        self.assertEqual(self.js("""
await esperar(() => ["s-listo", "s-error"].includes(pantalla()), 60000);
return [pantalla(), texto("detalle")];""", 70), ["s-listo", ""])
        self.assertEqual(self.instalada.read_bytes(), ENTREGABLE.read_bytes())
        self.assertEqual(list((self.raiz / "temp").rglob("*setup*")), [], "the setup file went")
        self.assertEqual(self.js('return await llamar("estado");'), {"ok": {
            "version": VERSION, "instalada": True, "version_instalada": VERSION}})

        # The URL scheme and the menu and desktop entries start the installed shell.
        e = self.entradas()
        self.assertIn("[Default Applications]\n", e["mimeapps"].read_text())
        self.assertIn(f"x-scheme-handler/corvanil={ID}-corvanil-handler.desktop;\n",
                      e["mimeapps"].read_text())
        self.assertIn(f'Exec="{self.instalada}" %u\n', e["manejador"].read_text())
        self.assertIn("MimeType=x-scheme-handler/corvanil;\n", e["manejador"].read_text())
        for nombre in ("menu", "escritorio"):
            self.assertIn(f'Exec="{self.instalada}"\n', e[nombre].read_text(), nombre)
        self.assertTrue(e["icono"].exists())

        # "Terminar" with its box ticked starts the installed shell, which loads the demo.
        self.assertTrue(self.js('return $("abrir").checked;'))
        self.pulsar(ventana, "terminar")
        mover(0, 0)  # away from where the shell's page will be
        self.assertEqual(self.terminado(p), 0)
        shell = esperar(self.shells)
        self.assertEqual(len(shell), 1)
        self.assertEqual(os.readlink(f"/proc/{shell[0]}/exe"), str(self.instalada))
        self.assertTrue(esperar(lambda: self.peticiones.exists() and
                                '"ruta": "/"' in self.peticiones.read_text()),
                        "the installed shell loaded the web application")
        # The demo's page says when it has been drawn.
        dibujada = '"ruta": "/prueba/dibujada"'
        self.assertTrue(esperar(lambda: dibujada in self.peticiones.read_text()),
                        "the installed shell drew the web application")
        self.captura(self.ventana(shell[0]), "shell-instalado", medida=None)
        self.assertTrue(esperar(datos.is_dir), "the shell's data folder")
        (datos / "mio.txt").write_text("datos del usuario")
        antes = {n: f.read_bytes() for n, f in e.items()}
        inodo = self.instalada.stat().st_ino

        # A silent run of the same package while the shell runs closes it and replaces it.
        r = subprocess.run([str(PAQUETE), "/S"], env=self.env, capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(esperar(lambda: shell[0] not in self.shells(), 15), "the shell was closed")
        self.assertNotEqual(self.instalada.stat().st_ino, inodo, "the program was replaced")
        self.assertEqual(self.instalada.read_bytes(), ENTREGABLE.read_bytes())
        self.assertEqual({n: f.read_bytes() for n, f in e.items()}, antes, "the entries stay")
        self.assertEqual((datos / "mio.txt").read_text(), "datos del usuario")

        # The uninstaller removes what the setup made and keeps the data.
        r = subprocess.run([str(self.carpeta / "uninstall"), "/S"], env=self.env,
                           capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(self.carpeta.exists())
        for nombre in ("menu", "escritorio", "manejador", "icono"):
            self.assertFalse(e[nombre].exists(), nombre)
        self.assertNotIn("corvanil", e["mimeapps"].read_text())
        self.assertEqual((datos / "mio.txt").read_text(), "datos del usuario")
        self.assertFalse((self.raiz / "config" / "Corvanil" / "Uninstall.conf").exists())
        self.assertTrue((self.raiz / "config" / "Corvanil" / "Corvanil.conf").exists(),
                        "the product's record stays")


if __name__ == "__main__":
    unittest.main()
