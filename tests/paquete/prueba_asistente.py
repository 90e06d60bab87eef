"""The setup package's wizard and the uninstaller's, driven with the keyboard under Xvfb; each
page is saved as a picture in the build folder."""
import os
import shutil
import subprocess
import time
import unittest
from pathlib import Path

from espera import LIMITE
from hogar import (ARCHIVO_PROGRAMA, CAPTURAS, IDENTIFICADOR, NOMBRE, PAQUETE, PAQUETE_ECO,
                   PROGRAMA, VENTANA_X, VERSION, Hogar, en_paginas, esperar)
from puntero import geometria, mover, raton

PAUSA = 0.7  # for a page to be drawn after a key
XVFB = None


def setUpModule():
    """A display of this test's own: keys go to the window that has the focus, and no other test
    may take it meanwhile."""
    global XVFB
    for numero in range(150 + os.getpid() % 300, 1000):
        if os.path.exists(f"/tmp/.X{numero}-lock"):
            continue
        # -noreset: a server that resets when its last client leaves drops the connections
        # that come meanwhile, and a wizard started then would find no display.
        XVFB = subprocess.Popen(["Xvfb", f":{numero}", "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp", "-noreset"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if esperar(lambda: XVFB.poll() is not None or os.path.exists(f"/tmp/.X11-unix/X{numero}"),
                   10) and XVFB.poll() is None:
            os.environ["DISPLAY"] = f":{numero}"
            return
        XVFB.kill()
        XVFB.wait()
    raise RuntimeError("no display could be started")


def tearDownModule():
    XVFB.terminate()
    XVFB.wait()


def ventanas(pid):
    r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "."],
                       capture_output=True, text=True)
    return [int(x) for x in r.stdout.split()]


class Asistente:
    """One wizard process and its window."""

    def __init__(self, hogar, programa, *args):
        self.p = hogar.lanzar(programa, *args)
        encontradas = esperar(lambda: ventanas(self.p.pid), 30)
        assert encontradas, "the wizard's window opens"
        self.ventana = encontradas[0]
        self.enfocar(self.ventana)

    def enfocar(self, ventana):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(ventana)], check=True, timeout=10)
        time.sleep(PAUSA)

    def teclas(self, *teclas):
        for t in teclas:
            subprocess.run(["xdotool", "key", t], check=True, timeout=10)
            time.sleep(PAUSA)

    def captura(self, nombre, ventana=None):
        CAPTURAS.mkdir(parents=True, exist_ok=True)
        destino = CAPTURAS / f"{nombre}.png"
        subprocess.run([str(VENTANA_X), "captura", str(ventana or self.ventana), str(destino)], check=True,
                       timeout=10)
        return destino

    def dialogo(self):
        otras = esperar(lambda: [v for v in ventanas(self.p.pid) if v != self.ventana], 20)
        assert otras, "a question opens"
        return otras[0]

    def codigo(self):
        return self.p.wait(timeout=30)


def botones_abajo(ventana):
    """The buttons of the wizard's bottom row as the window's pixels show them: the row through
    them and each one's first and last column; none when they cannot be read. Below the lowest
    line across the window (down its left margin), each button is a stretch of its own colours
    on the window's ground."""
    def linea(orden, n):
        r = subprocess.run([str(VENTANA_X), orden, str(ventana), str(n)], capture_output=True,
                           text=True, timeout=10)
        return r.stdout.split() if r.returncode == 0 else []

    margen = linea("columna", 8)
    lineas = [y for y, c in enumerate(margen) if c != margen[-1]]
    if not lineas:
        return None
    # 12 pixels between that line and the buttons (the row's margin), then 6 into them.
    y = lineas[-1] + 1 + 12 + 6
    fila = linea("fila", y)
    dibujado = [c != margen[-1] for c in fila]
    bordes = [x for x in range(len(fila)) if dibujado[x] and (x == 0 or not dibujado[x - 1])]
    return y, [(x, next((f - 1 for f in range(x, len(fila)) if not dibujado[f]), len(fila) - 1))
               for x in bordes]


def pulsar(ventana, x, y):
    """Presses the pointer's button at (x, y) of the window."""
    g = geometria(ventana)
    mover(g["X"] + x, g["Y"] + y)
    raton("click", 1)


def desinstalador_falso(hogar):
    """Stands in for an earlier install's uninstaller: writes down its arguments, removes the
    program and exits with 0."""
    hogar.desinstalador.write_text(
        '#!/bin/sh\nprintf "%s" "$*" > "$TEMP/previo.txt"\nrm -f "$(dirname "$0")/corvanil"\n')
    hogar.desinstalador.chmod(0o755)
    return hogar.temp / "previo.txt"


class Paginas(unittest.TestCase):
    def setUp(self):
        self.h = Hogar()
        self.addCleanup(self.h.cerrar)

    def instalar_en_silencio(self):
        self.assertEqual(self.h.correr("/S").returncode, 0)

    def test_install_wizard_over_an_earlier_version_then_uninstall_with_the_data(self):
        h = self.h
        self.instalar_en_silencio()
        entrada = dict(h.registro("Uninstall"))
        entrada["DisplayVersion"] = "0.5.0"
        h.escribir_registro("Uninstall", entrada.items())
        previo = desinstalador_falso(h)
        h.acceso_escritorio.unlink()
        for raiz in (h.local, h.config):
            (raiz / IDENTIFICADOR).mkdir()
        shutil.copy("/bin/sleep", h.programa)
        shell = h.lanzar(h.programa, "60")
        self.assertTrue(esperar(lambda: h.corre(shell, h.programa)))

        a = Asistente(h, PAQUETE)
        a.captura("1-bienvenida")
        a.teclas("alt+s")
        a.captura("2-mantenimiento")
        a.teclas("alt+s")  # uninstall the earlier version first
        self.assertTrue(esperar(previo.exists))
        self.assertEqual(previo.read_text(), "", "run as it is recorded, nothing added")
        a.captura("3-carpeta")
        a.teclas("alt+s")
        a.captura("4-menu")
        a.teclas("alt+i")
        pregunta = a.dialogo()
        a.captura("5-progreso-pregunta", "root")
        a.enfocar(pregunta)
        a.teclas("alt+a")
        self.assertEqual(shell.wait(timeout=10), -15, "closed once the user agreed")
        a.enfocar(a.ventana)
        a.captura("6-fin")
        a.teclas("alt+b", "alt+t")  # untick "open now", finish
        self.assertEqual(a.codigo(), 0)
        self.assertTrue(h.acceso_escritorio.exists(), "the finish page's desktop box")
        self.assertTrue(h.acceso_menu.exists())
        self.assertIn(("Installer Language", "1034"), h.registro(NOMBRE))
        self.assertEqual(dict(h.registro("Uninstall"))["DisplayVersion"], VERSION)

        d = Asistente(h, h.desinstalador)
        d.captura("7-desinstalar")
        d.teclas("alt+b")  # the data box
        d.captura("8-desinstalar-con-datos")
        d.teclas("alt+d")
        d.captura("9-desinstalado")
        d.teclas("alt+t")
        self.assertEqual(d.codigo(), 0)
        self.assertFalse(h.carpeta.exists())
        self.assertFalse(h.acceso_escritorio.exists())
        self.assertIsNone(h.registro(NOMBRE))
        for raiz in (h.local, h.config):
            self.assertFalse((raiz / IDENTIFICADOR).exists())

    def test_cancel_writes_nothing_and_exits_1(self):
        fuera_de_temp = lambda: [f for f in self.h.archivos() if not f.startswith("temp")]
        antes = fuera_de_temp()
        a = Asistente(self.h, PAQUETE)
        # Its module is loaded from memory, exactly as the package carries it.
        self.assertIn("/memfd:asistente.so", Path(f"/proc/{a.p.pid}/maps").read_text())
        a.teclas("alt+s", "alt+c")
        self.assertEqual(a.codigo(), 1)
        self.assertEqual(fuera_de_temp(), antes)
        # The working folder went with the run.
        self.assertEqual(list(self.h.temp.rglob("*.so")), [])

    def test_keeping_the_shell_open_ends_on_the_failure_page(self):
        h = self.h
        h.carpeta.mkdir()
        shutil.copy("/bin/sleep", h.programa)
        shell = h.lanzar(h.programa, "60")
        self.assertTrue(esperar(lambda: h.corre(shell, h.programa)))
        a = Asistente(h, PAQUETE)
        a.teclas("alt+s", "alt+s", "alt+i")
        a.enfocar(a.dialogo())
        a.teclas("alt+c")
        a.enfocar(a.ventana)
        a.captura("10-error")
        a.teclas("alt+c")
        self.assertEqual(a.codigo(), 2)
        self.assertIsNone(shell.poll())
        self.assertEqual(h.programa.read_bytes(), Path("/bin/sleep").read_bytes())
        self.assertIsNone(h.registro("Uninstall"))

    def test_passive_over_the_same_version_uninstalls_it_first_and_closes_itself(self):
        h = self.h
        self.instalar_en_silencio()
        previo = desinstalador_falso(h)
        p = subprocess.run([str(PAQUETE), "/P"], env=h.env, capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(previo.read_text(), "/P")
        self.assertTrue(h.programa.exists())
        self.assertTrue(os.access(h.desinstalador, os.X_OK))


    def test_while_another_run_holds_the_install_lock_each_face_says_so(self):
        """The wizard tells it on its failure page, the passive runs of the setup and of the
        uninstaller show it and end by themselves: each with 2, leaving everything as it was."""
        h = self.h
        fuera_de_temp = lambda: [f for f in h.archivos() if not f.startswith("temp")]
        h.tomar_candado()
        antes = fuera_de_temp()
        a = Asistente(h, PAQUETE)
        a.teclas("alt+s", "alt+s", "alt+i")
        a.captura("20-en-curso")
        a.teclas("alt+c")
        self.assertEqual(a.codigo(), 2)
        self.assertEqual(fuera_de_temp(), antes)
        h.soltar_candado()

        self.instalar_en_silencio()
        # An older version: a passive run over it does not uninstall it first.
        entrada = dict(h.registro("Uninstall"))
        entrada["DisplayVersion"] = "0.5.0"
        h.escribir_registro("Uninstall", entrada.items())
        h.tomar_candado()
        estado = lambda: (fuera_de_temp(), h.registro(NOMBRE), h.registro("Uninstall"))
        antes = estado()
        for captura, orden in (("21-pasiva-en-curso", [PAQUETE, "/P"]),
                               ("22-desinstalacion-en-curso", [h.desinstalador, "/P"])):
            self.assertEqual(pasiva_sin_preguntas(h, orden, captura), 2, captura)
            self.assertEqual(estado(), antes, captura)


def pasiva_sin_preguntas(hogar, orden, captura):
    """Runs a passive run, which must end by itself and never ask; what its window showed last is
    saved as `captura`. Its exit code."""
    p = subprocess.Popen([str(x) for x in orden], env=hogar.env, start_new_session=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    CAPTURAS.mkdir(parents=True, exist_ok=True)
    destino = CAPTURAS / f"{captura}.png"
    provisional = CAPTURAS / f"{captura}.tmp.png"

    def fin_o_pregunta():
        if p.poll() is not None:
            return "fin"
        abiertas = ventanas(p.pid)
        if len(abiertas) > 1:
            return "pregunta"
        if abiertas and subprocess.run([str(VENTANA_X), "captura", str(abiertas[0]),
                                        str(provisional)], capture_output=True,
                                       timeout=10).returncode == 0:
            provisional.replace(destino)
        return None

    visto = esperar(fin_o_pregunta)
    if visto != "fin":
        os.killpg(p.pid, 9)
        p.wait()
        raise AssertionError("the passive run asked" if visto else "the passive run did not end")
    return p.returncode


class PasivasQueFallan(unittest.TestCase):
    """Wherever the wizard would ask, a passive run fails instead: it shows why for a few seconds
    and ends by itself with 2, leaving everything as it was."""

    @unittest.skipUnless(os.geteuid() == 0, "mounts a small disk and read-only folders")
    def test_a_passive_run_that_would_ask_fails_by_itself(self):
        def reemplazado(h):
            h.programa.write_bytes(b"anterior")

        # Whether it installs first, what it then does to the home, and what it runs.
        casos = [
            ("a folder at the program's path", False, lambda h: h.programa.mkdir(parents=True),
             lambda h: [PAQUETE, "/P"]),
            ("the program on a full disk", False, None,
             lambda h: h.en_disco(64 * 1024, PAQUETE, "/P")),
            ("an update over a read-only install folder", True, reemplazado,
             lambda h: h.aparte(h.solo_lectura(h.carpeta), PAQUETE, "/P", "/UPDATE")),
            ("the uninstaller in a read-only folder", True, None,
             lambda h: h.aparte(h.solo_lectura(h.carpeta), h.desinstalador, "/P")),
        ]
        for numero, (nombre, instalado, preparar, orden) in enumerate(casos, 16):
            with self.subTest(nombre):
                h = Hogar()
                self.addCleanup(h.cerrar)
                if instalado:
                    self.assertEqual(h.correr("/S").returncode, 0)
                if preparar:
                    preparar(h)
                estado = lambda: ([f for f in h.archivos() if not f.startswith("temp")],
                                  h.registro(NOMBRE), h.registro("Uninstall"))
                antes = estado()
                self.assertEqual(pasiva_sin_preguntas(h, orden(h), f"{numero}-pasiva-fallida"), 2)
                self.assertEqual(estado(), antes)


    @unittest.skipUnless(os.geteuid() == 0, "mounts a small disk")
    def test_a_passive_reinstall_that_fails_after_uninstalling_first_leaves_no_trace_of_either(self):
        """Over an install of the same version a passive run uninstalls it first; when the new
        program then finds no room, the home stays as that uninstall left it: no folder, entry,
        URL handler or shortcut names the install that is gone, and the next run installs into
        the recorded folder again."""
        h = Hogar()
        self.addCleanup(h.cerrar)
        # A small program installed where the shell's finds no room once it is gone.
        self.assertEqual(h.correr("/S", paquete=PAQUETE_ECO).returncode, 0)
        registro = h.registro(NOMBRE)
        usado = sum(en_paginas(f.stat().st_size) for f in h.local.rglob("*") if f.is_file())
        tamano = usado + 4 * en_paginas(1)
        self.assertLess(tamano, en_paginas(PROGRAMA.stat().st_size))
        copia = h.raiz / "local-copia"
        montar = (f'cp -a "{h.local}" "{copia}" && '
                  f'mount -t tmpfs -o size={tamano} tmpfs "{h.local}" && '
                  f'cp -a "{copia}/." "{h.local}/"')
        p = subprocess.Popen(h.aparte(montar, PAQUETE, "/P", despues=f'find "{h.local}" -mindepth 1'),
                             env=h.env, start_new_session=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        try:
            quedan, _ = p.communicate(timeout=LIMITE)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, 9)  # with whatever it started
            p.wait()
            self.fail("the passive run did not end by itself")
        self.assertEqual(p.returncode, 2)
        self.assertEqual(quedan.decode().split(), [], "no folder of the install or of the run")
        self.assertIsNone(h.registro("Uninstall"))
        self.assertEqual(h.registro(NOMBRE), registro, "as an uninstall keeps it")
        for ido in (h.manejador_url, h.acceso_menu, h.acceso_escritorio):
            self.assertFalse(ido.exists(), ido)
        self.assertNotIn("corvanil", (h.config / "mimeapps.list").read_text())

        self.assertEqual(h.correr("/S").returncode, 0)
        self.assertEqual(h.programa.read_bytes(), PROGRAMA.read_bytes())


class OtraCarpeta(unittest.TestCase):
    """The wizard into another folder than the installed one, when a record cannot be written."""

    @unittest.skipUnless(os.geteuid() == 0, "makes records read-only")
    def test_a_failed_install_into_another_folder_leaves_the_records_of_the_installed_one(self):
        casos = [
            ("a read-only records' folder", lambda h: h.config / NOMBRE),
            ("a read-only uninstall entry", lambda h: h.config / NOMBRE / "Uninstall.conf"),
        ]
        for numero, (nombre, solo_lectura) in enumerate(casos, 20):
            with self.subTest(nombre):
                h = Hogar()
                self.addCleanup(h.cerrar)
                self.assertEqual(h.correr("/S").returncode, 0)
                otra = h.raiz / "otra"
                registros = [h.config / NOMBRE / f"{NOMBRE}.conf",
                             h.config / NOMBRE / "Uninstall.conf", h.manejador_url,
                             h.config / "mimeapps.list", h.programa, h.desinstalador]
                estado = lambda: [r.read_bytes() if r.exists() else None for r in registros]
                antes = estado()

                a = h.lanzar(*h.aparte(h.solo_lectura(solo_lectura(h)), PAQUETE))
                ventana = esperar(lambda: ventanas(a.pid))[0]
                subprocess.run(["xdotool", "windowfocus", "--sync", str(ventana)], check=True,
                               timeout=10)
                # Welcome, install again, then the folder's field: another folder.
                subprocess.run(["xdotool", "key", "alt+s", "alt+s", "shift+Tab", "shift+Tab",
                                "shift+Tab", "ctrl+a"], check=True, timeout=30)
                subprocess.run(["xdotool", "type", "--delay", "20", str(otra)], check=True,
                               timeout=30)
                # The pointer from here on: keys after typing are at times taken late.
                carpeta = esperar(lambda: (b := botones_abajo(ventana)) and len(b[1]) == 3 and b)
                self.assertTrue(carpeta, "the folder's page, with its three buttons")
                y, botones = carpeta
                siguiente = botones[1][1] - 16  # "Siguiente", then "Instalar" in its place
                pulsar(ventana, siguiente, y)
                pulsar(ventana, siguiente, y)
                fallo = esperar(lambda: (b := botones_abajo(ventana)) and len(b[1]) == 1 and b)
                self.assertTrue(fallo, "the failure page, with its one button")
                subprocess.run([str(VENTANA_X), "captura", str(ventana),
                                str(CAPTURAS / f"{numero}-otra-carpeta-fallida.png")], check=True,
                               timeout=10)
                pulsar(ventana, fallo[1][0][0] + 16, fallo[0])
                self.assertEqual(a.wait(timeout=LIMITE), 2)

                self.assertEqual(estado(), antes)
                self.assertFalse(otra.exists())
                # The installed program, where the installer's probe looks for it.
                self.assertEqual(h.registro(NOMBRE), [("", str(h.carpeta))])
                self.assertTrue(h.programa.exists())
                self.assertEqual(h.correr("/S").returncode, 0)
                self.assertEqual(h.registro(NOMBRE), [("", str(h.carpeta))])
                self.assertFalse(otra.exists())


class FallosYActualizaciones(unittest.TestCase):
    """Runs with windows off the main road: updates, earlier installs that are not what they
    seem, folders and disks that fail."""

    def setUp(self):
        self.h = Hogar()
        self.addCleanup(self.h.cerrar)
        self.assertEqual(self.h.correr("/S").returncode, 0)

    def instalado(self):
        """The wizard's install has ended: its last record is written."""
        if ("Installer Language", "1034") not in (self.h.registro(NOMBRE) or []):
            return False
        time.sleep(PAUSA)  # for the finish page to be drawn
        return True

    def pasiva(self, *args, programa=PAQUETE):
        """A passive run to its end, which it must reach by itself; its exit code."""
        p = subprocess.Popen([str(programa), "/P", *args], env=self.h.env, start_new_session=True,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return p.wait(timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, 9)  # with whatever it started
            p.wait()
            self.fail("the passive run did not end by itself")

    def test_a_passive_update_never_uninstalls_first(self):
        h = self.h
        self.assertEqual(self.pasiva("/UPDATE"), 0)
        self.assertTrue(h.acceso_menu.exists() and h.acceso_escritorio.exists(),
                        "the earlier uninstaller did not run, and its shortcuts stay")
        self.assertEqual(dict(h.registro("Uninstall"))["UninstallString"], f'"{h.desinstalador}"')

    def test_the_maintenance_page_of_an_update_offers_no_uninstall(self):
        h = self.h
        previo = desinstalador_falso(h)
        a = Asistente(h, PAQUETE, "/UPDATE")
        a.teclas("alt+s")
        a.captura("11-mantenimiento-actualizacion")
        a.teclas("alt+d", "alt+s")  # the uninstall choice cannot be taken
        a.captura("12-carpeta-actualizacion")
        a.teclas("alt+s", "alt+i")
        self.assertTrue(esperar(lambda: self.instalado(), 30))
        a.teclas("alt+b", "alt+t")
        self.assertEqual(a.codigo(), 0)
        self.assertFalse(previo.exists(), "the earlier uninstaller never ran")

    def test_a_passive_run_whose_uninstall_first_fails_ends_by_itself(self):
        h = self.h
        h.desinstalador.write_text("#!/bin/sh\nexit 3\n")
        self.assertEqual(pasiva_sin_preguntas(h, [PAQUETE, "/P"], "13-error-pasivo"), 2,
                         "no click needed")
        self.assertEqual(h.programa.read_bytes(), PROGRAMA.read_bytes())

    def test_uninstall_first_runs_only_the_setups_own_uninstaller(self):
        h = self.h
        marca = h.temp / "ajeno.txt"
        guion = h.home / "bin" / "desinstalar"
        guion.parent.mkdir()
        guion.write_text(f'#!/bin/sh\necho "$@" >> "{marca}"\nrm -f "{h.programa}"\n')
        guion.chmod(0o755)
        copia = h.raiz / "corvanil-setup"
        shutil.copy(PAQUETE, copia)

        def nombrado(ruta):
            entrada = dict(h.registro("Uninstall"))
            entrada["UninstallString"] = f'"{ruta}"'
            h.escribir_registro("Uninstall", entrada.items())

        def enlazado():
            h.desinstalador.unlink()
            h.desinstalador.symlink_to(guion)

        def el_setup_mismo():
            h.desinstalador.unlink()
            shutil.copy(PAQUETE, h.desinstalador)

        casos = [
            ("a program in ~/bin", lambda: nombrado(guion), PAQUETE),
            ("the setup package itself", lambda: nombrado(copia), copia),
            ("a link in the install folder", enlazado, PAQUETE),
            ("the running setup as the uninstaller", el_setup_mismo, h.desinstalador),
        ]
        for nombre, preparar, programa in casos:
            preparar()
            self.assertEqual(self.pasiva(programa=programa), 0, nombre)
            self.assertFalse(marca.exists(), nombre)
            self.assertTrue(guion.exists(), nombre)
            self.assertEqual(h.programa.read_bytes(), PROGRAMA.read_bytes(), nombre)
            self.assertEqual(dict(h.registro("Uninstall"))["UninstallString"],
                             f'"{h.desinstalador}"', nombre)

    def test_a_folder_that_cannot_be_made_is_refused_on_its_page(self):
        h = self.h
        h.escribir_registro(NOMBRE, [("", "/proc/corvanil-no")])
        a = Asistente(h, PAQUETE)
        a.teclas("alt+s", "alt+s")  # welcome, then the folder the record names
        aviso = a.dialogo()
        a.captura("14-carpeta-imposible", "root")
        a.enfocar(aviso)
        a.teclas("alt+a")
        a.enfocar(a.ventana)
        otra = h.raiz / "otra"
        a.teclas("shift+Tab", "shift+Tab", "shift+Tab", "ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "20", str(otra)], check=True, timeout=30)
        a.teclas("alt+s", "alt+i")
        self.assertTrue(esperar(lambda: self.instalado(), 30))
        a.teclas("alt+b", "alt+t")
        self.assertEqual(a.codigo(), 0)
        self.assertEqual(h.registro(NOMBRE)[0], ("", str(otra)))
        self.assertEqual((otra / ARCHIVO_PROGRAMA).read_bytes(), PROGRAMA.read_bytes())

    @unittest.skipUnless(os.geteuid() == 0, "mounts a small disk")
    def test_skipping_the_program_with_none_in_its_place_fails_and_records_nothing(self):
        h = self.h
        shutil.rmtree(h.config / NOMBRE)
        for entrada in (h.acceso_menu, h.acceso_escritorio, h.manejador_url):
            entrada.unlink()
        a = Asistente(h, *h.en_disco(64 * 1024, PAQUETE))
        a.teclas("alt+s", "alt+s", "alt+i")
        pregunta = a.dialogo()
        a.enfocar(pregunta)
        a.teclas("alt+o")  # skip the program file
        a.enfocar(a.ventana)
        a.captura("15-omitido-sin-programa")
        a.teclas("alt+c")
        self.assertEqual(a.codigo(), 2)
        self.assertIsNone(h.registro(NOMBRE))
        self.assertIsNone(h.registro("Uninstall"))
        for entrada in (h.acceso_menu, h.acceso_escritorio, h.manejador_url):
            self.assertFalse(entrada.exists(), entrada)


if __name__ == "__main__":
    unittest.main()
