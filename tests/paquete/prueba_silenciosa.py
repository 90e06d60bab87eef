"""The setup package run silently ("/S") and its uninstaller, each in a throw-away home."""
import os
import pty
import shutil
import subprocess
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from entrega import comprobar_entregado
from hogar_temporal import CARPETAS
from hogar import (ARCHIVO_PROGRAMA, IDENTIFICADOR, NOMBRE, PAQUETE, PAQUETE_ECO,
                   PAQUETE_ESPERA_CORTA, PAQUETE_SIN_WEBVIEW, PROGRAMA, VERSION, Hogar, como_nadie,
                   en_paginas, esperar, sin_poder_matar)

ENTRADA = ["MainBinaryName", "DisplayName", "DisplayIcon", "DisplayVersion", "Publisher",
           "InstallLocation", "UninstallString", "NoModify", "NoRepair", "EstimatedSize"]


def exec_de(acceso):
    return next(l for l in acceso.read_text().splitlines() if l.startswith("Exec="))


class Silenciosa(unittest.TestCase):
    def setUp(self):
        self.h = Hogar()
        self.addCleanup(self.h.cerrar)

    def instalar(self, *args, **kw):
        r = self.h.correr("/S", *args, **kw)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r

    def test_first_install_from_a_descriptor_path(self):
        h = self.h
        # The updater may start a sealed copy through a descriptor that closes on exec: the name
        # it was started by leads nowhere, yet the package reads itself.
        fd = os.open(PAQUETE, os.O_RDONLY | os.O_CLOEXEC)
        r = subprocess.run([f"/proc/self/fd/{fd}", "/S"], env=h.env, close_fds=False,
                           capture_output=True, timeout=120)
        os.close(fd)
        self.assertEqual(r.returncode, 0, r.stderr)

        self.assertEqual(h.programa.read_bytes(), PROGRAMA.read_bytes())
        self.assertTrue(os.access(h.programa, os.X_OK))
        self.assertTrue(os.access(h.desinstalador, os.X_OK))
        self.assertEqual(sorted(p.name for p in h.carpeta.iterdir()),
                         [ARCHIVO_PROGRAMA, "uninstall"])

        self.assertEqual(h.registro(NOMBRE), [("", str(h.carpeta))])
        entrada = h.registro("Uninstall")
        self.assertEqual([n for n, _ in entrada], ENTRADA)
        valores = dict(entrada)
        self.assertEqual(valores["DisplayVersion"], VERSION)
        self.assertEqual(valores["UninstallString"], f'"{h.desinstalador}"')
        self.assertEqual(valores["InstallLocation"], f'"{h.carpeta}"')
        self.assertEqual(int(valores["EstimatedSize"]),
                         h.programa.stat().st_size // 1024 + h.desinstalador.stat().st_size // 1024)

        self.assertIn(f'Exec="{h.programa}" %u', h.manejador_url.read_text())
        self.assertIn(f"x-scheme-handler/corvanil={IDENTIFICADOR}-corvanil-handler.desktop;",
                      (h.config / "mimeapps.list").read_text())
        for acceso in (h.acceso_menu, h.acceso_escritorio):
            texto = acceso.read_text()
            for linea in (f"Name={NOMBRE}", f'Exec="{h.programa}"', f"Path={h.carpeta}",
                          f"Icon={IDENTIFICADOR}", f"StartupWMClass={IDENTIFICADOR}"):
                self.assertIn(linea + "\n", texto, acceso)
        self.assertTrue(os.access(h.acceso_escritorio, os.X_OK))
        for medida in (32, 128, 256):
            icono = (h.datos / "icons" / "hicolor" / f"{medida}x{medida}" / "apps" /
                     f"{IDENTIFICADOR}.png")
            self.assertTrue(icono.read_bytes().startswith(b"\x89PNG"), icono)
        self.assertFalse((h.local / IDENTIFICADOR).exists())
        self.assertFalse((h.config / IDENTIFICADOR).exists())

    def test_the_shell_is_delivered_without_its_debugging_information(self):
        """The package carries (and the first test installs) the delivered program: the shell
        without its debugging information, which stays beside it, named by a debuglink."""
        comprobar_entregado(self, PROGRAMA)

    def test_second_run_replaces_keeps_the_data_and_makes_deleted_shortcuts_again(self):
        h = self.h
        self.instalar()
        for raiz in (h.local, h.config):
            (raiz / IDENTIFICADOR).mkdir()
            (raiz / IDENTIFICADOR / "errores.log").write_text("[1] nada\n")
        h.programa.write_bytes(b"viejo")
        (h.carpeta / "notas.txt").write_text("mias")
        h.acceso_menu.unlink()
        h.acceso_escritorio.write_text(h.acceso_escritorio.read_text() + "X-Mio=si\n")

        # Run under the name the updater gives it.
        copia = h.temp / "corvanil-actualizacion.exe"
        shutil.copy(PAQUETE, copia)
        self.instalar(paquete=copia)
        self.assertEqual(h.programa.read_bytes(), PROGRAMA.read_bytes())
        self.assertEqual((h.carpeta / "notas.txt").read_text(), "mias")
        self.assertTrue(h.acceso_menu.exists(), "a deleted shortcut is made again")
        self.assertIn("X-Mio=si", h.acceso_escritorio.read_text(), "an existing one is kept")
        for raiz in (h.local, h.config):
            self.assertEqual(os.listdir(raiz / IDENTIFICADOR), ["errores.log"])
            self.assertEqual((raiz / IDENTIFICADOR / "errores.log").read_text(), "[1] nada\n")

    def test_a_running_shell_is_closed_and_replaced(self):
        h = self.h
        self.instalar()
        shutil.copy("/bin/sleep", h.programa)
        shell = h.lanzar(h.programa, "60")
        self.assertTrue(esperar(lambda: h.corre(shell, h.programa)))
        self.instalar()
        self.assertEqual(shell.wait(timeout=10), -15, "asked to end")
        self.assertEqual(h.programa.read_bytes(), PROGRAMA.read_bytes())

    @unittest.skipUnless(os.geteuid() == 0, "starts a process of another user")
    def test_a_shell_that_may_not_be_closed_stops_the_run_and_stays(self):
        h = self.h
        self.instalar()
        shutil.copy("/bin/sleep", h.programa)
        antes = h.registro("Uninstall")
        ajeno = h.lanzar(h.programa, "60", preexec=como_nadie)
        self.assertTrue(esperar(lambda: h.corre(ajeno, h.programa)))
        h.acceso_menu.unlink()
        r = h.correr("/S", preexec=sin_poder_matar)
        self.assertEqual(r.returncode, 2)
        self.assertIsNone(ajeno.poll())
        self.assertEqual(h.programa.read_bytes(), Path("/bin/sleep").read_bytes())
        self.assertEqual(h.registro("Uninstall"), antes)
        self.assertFalse(h.acceso_menu.exists())

    @unittest.skipUnless(os.geteuid() == 0, "runs the setup as another user")
    def test_an_unwritable_program_file_stops_a_silent_run(self):
        h = self.h
        self.instalar()
        h.programa.write_bytes(b"anterior")
        (h.config / NOMBRE / "Uninstall.conf").unlink()
        h.config.chmod(0o777)
        (h.config / NOMBRE).chmod(0o777)
        r = h.correr("/S", preexec=como_nadie)  # the install folder is not this user's
        self.assertEqual(r.returncode, 2)
        self.assertEqual(h.programa.read_bytes(), b"anterior")
        self.assertIsNone(h.registro("Uninstall"), "nothing recorded after the failure")

    def test_a_recorded_folder_is_used_when_absolute(self):
        h = self.h
        otra = h.raiz / "otra carpeta"
        h.escribir_registro(NOMBRE, [("", str(otra)), ("Installer Language", "1034")])
        self.instalar()
        self.assertEqual((otra / ARCHIVO_PROGRAMA).read_bytes(), PROGRAMA.read_bytes())
        self.assertFalse(h.carpeta.exists())
        self.assertEqual(h.registro(NOMBRE), [("", str(otra)), ("Installer Language", "1034")])
        self.assertIn(f'Exec="{otra}/{ARCHIVO_PROGRAMA}"', h.acceso_escritorio.read_text())

        h.escribir_registro(NOMBRE, [("", "relativa")])
        self.instalar()
        self.assertTrue(h.programa.exists())

    def test_the_earlier_program_goes_and_its_shortcuts_follow(self):
        h = self.h
        self.instalar()
        viejo = h.carpeta / "corvanil-viejo"
        viejo.write_text("programa anterior")
        for acceso in (h.acceso_menu, h.acceso_escritorio):
            acceso.write_text(acceso.read_text().replace(f'Exec="{h.programa}"', f'Exec="{viejo}"'))
        entrada = dict(h.registro("Uninstall"))
        entrada["MainBinaryName"] = "corvanil-viejo"
        h.escribir_registro("Uninstall", entrada.items())
        # With /NS no shortcut is made, yet those of the earlier program are pointed here.
        self.instalar("/NS")
        self.assertFalse(viejo.exists())
        for acceso in (h.acceso_menu, h.acceso_escritorio):
            self.assertEqual(exec_de(acceso), f'Exec="{h.programa}"')
        self.assertEqual(dict(h.registro("Uninstall"))["MainBinaryName"], ARCHIVO_PROGRAMA)
        self.assertEqual(len(list((h.datos / "applications").rglob("*.desktop"))), 2)

    def test_an_earlier_program_name_that_is_not_a_bare_name_is_ignored(self):
        h = self.h
        self.instalar()
        victima = h.local / "victima"
        for nombre in ("../victima", str(victima), "uninstall", "..", ""):
            victima.write_text("intacta")
            entrada = dict(h.registro("Uninstall"))
            entrada["MainBinaryName"] = nombre
            h.escribir_registro("Uninstall", entrada.items())
            self.instalar()
            self.assertEqual(victima.read_text(), "intacta", nombre)
            self.assertTrue(h.desinstalador.exists(), nombre)
            self.assertTrue(h.local.exists())

    def test_no_shortcuts_and_update_runs_make_none(self):
        h = self.h
        self.instalar("/NS")
        self.assertTrue(h.programa.exists())
        self.assertFalse(h.acceso_menu.exists() or h.acceso_escritorio.exists())
        # An update goes on without the web view's library and makes no shortcut.
        r = h.correr("/S", "/UPDATE", paquete=PAQUETE_SIN_WEBVIEW)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(h.acceso_menu.exists() or h.acceso_escritorio.exists())

    def test_missing_web_view_stops_before_anything_is_written(self):
        h = self.h
        antes = h.archivos()
        r = h.correr("/S", paquete=PAQUETE_SIN_WEBVIEW)
        self.assertEqual(r.returncode, 2)
        self.assertTrue(r.stderr.decode().startswith("Falta WebKitGTK 4.1"), r.stderr)
        self.assertEqual(h.archivos(), antes)

        # On a terminal the message shows in red.
        principal, secundario = pty.openpty()
        p = subprocess.Popen([str(PAQUETE_SIN_WEBVIEW), "/S"], env=h.env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=secundario)
        os.close(secundario)
        self.assertEqual(p.wait(timeout=60), 2)
        salida = os.read(principal, 4096).decode()
        os.close(principal)
        self.assertTrue(salida.startswith("\x1b[31mFalta WebKitGTK 4.1"), salida)
        self.assertEqual(h.archivos(), antes)

    def test_a_damaged_package_exits_2_and_writes_nothing(self):
        h = self.h
        bytes_ = bytearray(PAQUETE.read_bytes())
        for nombre, danado in (("byte", bytes_[:len(bytes_) // 2] + bytes([bytes_[len(bytes_) // 2] ^ 1]) +
                                bytes_[len(bytes_) // 2 + 1:]),
                               ("corto", bytes_[:-100])):
            copia = h.raiz / f"corvanil-setup-{nombre}.exe"
            copia.write_bytes(danado)
            copia.chmod(0o755)
            antes = h.archivos()
            r = h.correr("/S", paquete=copia)
            self.assertEqual(r.returncode, 2, nombre)
            self.assertEqual(h.archivos(), antes, nombre)

    @unittest.skipUnless(os.geteuid() == 0, "mounts a small disk")
    def test_every_silent_failure_says_why_in_one_line(self):
        h = self.h
        archivo = h.raiz / "archivo"
        archivo.write_text("")
        sin_home = {k: v for k, v in h.env.items()
                    if k not in ("HOME", "LOCALAPPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
        danado = bytearray(PAQUETE.read_bytes())
        danado[len(danado) // 2] ^= 1
        copia = h.raiz / "corvanil-setup-danado.exe"
        copia.write_bytes(danado)
        copia.chmod(0o755)
        casos = [
            ("no HOME", [str(PAQUETE), "/S"], sin_home, "(falta HOME)"),
            ("a folder that cannot be made", [str(PAQUETE), "/S"],
             dict(h.env, LOCALAPPDATA=str(archivo / "local")),
             f"No se puede instalar en la carpeta {archivo}/local/{NOMBRE}: Not a directory"),
            ("a full disk", h.en_disco(64 * 1024, PAQUETE, "/S"), h.env,
             "No space left on device (os error 28)"),
            ("a damaged package", [str(copia), "/S"], h.env, "El paquete de instalación está dañado"),
        ]
        for nombre, orden, entorno, motivo in casos:
            r = subprocess.run(orden, env=entorno, capture_output=True, timeout=120)
            self.assertEqual(r.returncode, 2, nombre)
            linea = r.stderr.decode()
            self.assertIn(motivo, linea, nombre)
            self.assertTrue(linea.endswith("\n") and linea.count("\n") == 1, (nombre, linea))
            self.assertNotIn("\x1b", linea, "red only on a terminal")
            self.assertIsNone(h.registro("Uninstall"), nombre)
            self.assertIsNone(h.registro(NOMBRE), nombre)

    @unittest.skipUnless(os.geteuid() == 0, "mounts a small disk")
    def test_a_fresh_install_on_a_disk_that_fills_after_the_program_fails_and_leaves_nothing(self):
        h = self.h
        self.instalar()
        programa, desinstalador = h.programa.stat().st_size, h.desinstalador.stat().st_size
        # Files named after it or naming it (the URL handler's list may stay, naming nothing).
        quedan = f'cd "{h.raiz}" && find . ! -type d -iname "*{NOMBRE}*"; grep -rli {NOMBRE} .'
        # The whole home on a disk with room for the program and the URL handler's two small
        # files, then for what follows them up to the file that does not fit.
        casos = [
            ("the uninstaller", desinstalador // 2,
             f"No se pudo escribir {h.desinstalador}: No space left on device"),
            ("the records (about 1.6 MiB free)", desinstalador,
             "No se pudieron guardar los datos de la instalación: No space left on device"),
        ]
        for nombre, despues_del_programa, motivo in casos:
            with self.subTest(nombre):
                tamano = en_paginas(programa) + en_paginas(1) * 2 + en_paginas(despues_del_programa)
                r = subprocess.run(h.en_disco(tamano, PAQUETE, "/S", despues=quedan,
                                              hogar_entero=True),
                                   env=h.env, capture_output=True, timeout=120)
                self.assertEqual(r.returncode, 2, r.stderr)
                linea = r.stderr.decode()
                self.assertTrue(linea.startswith(motivo), linea)
                self.assertEqual(linea.count("\n"), 1, linea)
                self.assertEqual(r.stdout.decode().split(), [], "nothing of it stays")

    @unittest.skipUnless(os.geteuid() == 0, "mounts small disks")
    def test_a_first_install_leaves_nothing_on_a_nearly_full_disk_of_any_size(self):
        """The whole home on a disk one page short of the program, then a page larger each time,
        up to one where everything fits: each run that fails leaves the home as the disk came
        (no folder, record, URL handler or list of the user's that it made)."""
        h = self.h
        self.instalar()
        programa, desinstalador = h.programa.stat().st_size, h.desinstalador.stat().st_size
        carpetas = sorted(f"./{nombre}" for nombre in CARPETAS.values())
        # What a run leaves, but for the private folders of its user in the temporary one.
        listar = f'cd "{h.raiz}" && find . -mindepth 1 ! -path "./temp/*" | sort'
        pagina = en_paginas(1)
        tamanos = range(en_paginas(programa) - pagina,
                        en_paginas(programa) + en_paginas(desinstalador) + 8 * pagina, pagina)

        def correr(tamano):
            return subprocess.run(h.en_disco(tamano, PAQUETE, "/S", despues=listar,
                                             hogar_entero=True),
                                  env=h.env, capture_output=True, timeout=120)

        with ThreadPoolExecutor(4) as grupo:
            corridas = list(zip(tamanos, grupo.map(correr, tamanos)))
        motivos = set()
        for tamano, r in corridas:
            if r.returncode == 0:
                continue
            self.assertEqual(r.returncode, 2, (tamano, r.stderr))
            linea = r.stderr.decode()
            self.assertEqual(linea.count("\n"), 1, (tamano, linea))
            self.assertEqual(r.stdout.decode().split(), carpetas, (tamano, linea))
            motivos.add(linea.split(":")[0])
        self.assertNotEqual(corridas[0][1].returncode, 0, "the smallest disk is too small")
        self.assertEqual(corridas[-1][1].returncode, 0, "the largest has room for all")
        self.assertEqual(motivos, {f"No se pudo escribir {h.programa}",
                                   f"No se pudo escribir {h.desinstalador}",
                                   "No se pudieron guardar los datos de la instalación"})

    @unittest.skipUnless(os.geteuid() == 0, "mounts disks")
    def test_an_update_that_cannot_write_its_records_fails_and_keeps_the_earlier_ones(self):
        def sin_sitio_para_la_entrada(h):
            """The records' disk with one page free: room for the product's record, not for the
            uninstall entry that a long value of the user's makes larger."""
            copia = h.raiz / "config-copia"
            usado = sum(en_paginas(f.stat().st_size) for f in h.config.rglob("*") if f.is_file())
            return (f'cp -a "{h.config}" "{copia}" && '
                    f'mount -t tmpfs -o size={usado + en_paginas(1)} tmpfs "{h.config}" && '
                    f'cp -a "{copia}/." "{h.config}/"')

        casos = [
            ("a read-only records' folder", lambda h: h.solo_lectura(h.config / NOMBRE),
             "Read-only file system"),
            ("no room for the uninstall entry", sin_sitio_para_la_entrada,
             "No space left on device"),
        ]
        for nombre, montar, motivo in casos:
            with self.subTest(nombre):
                h = Hogar()
                self.addCleanup(h.cerrar)
                self.assertEqual(h.correr("/S").returncode, 0)
                viejo = h.carpeta / "corvanil-viejo"
                viejo.write_text("programa anterior")
                entrada = dict(h.registro("Uninstall"), MainBinaryName="corvanil-viejo",
                               DisplayVersion="0.5.0", Notas="x" * en_paginas(1))
                h.escribir_registro("Uninstall", entrada.items())
                antes = (h.registro(NOMBRE), h.registro("Uninstall"))
                r = subprocess.run(h.aparte(montar(h), PAQUETE, "/S"), env=h.env,
                                   capture_output=True, timeout=120)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(f"No se pudieron guardar los datos de la instalación: {motivo}",
                              r.stderr.decode())
                self.assertEqual((h.registro(NOMBRE), h.registro("Uninstall")), antes)
                self.assertEqual(viejo.read_text(), "programa anterior", "the entry names it")
                self.assertTrue(h.desinstalador.exists())

    def test_empty_or_relative_folder_variables_count_as_unset(self):
        h = self.h
        for valor in ("", "relativa"):
            r = subprocess.run([str(PAQUETE), "/S"], env=dict(h.env, LOCALAPPDATA=valor),
                               capture_output=True, timeout=120)
            self.assertEqual(r.returncode, 0, (valor, r.stderr))
            self.assertEqual((h.datos / NOMBRE / ARCHIVO_PROGRAMA).read_bytes(),
                             PROGRAMA.read_bytes())
            self.assertEqual(h.registro(NOMBRE), [("", str(h.datos / NOMBRE))])
            shutil.rmtree(h.config / NOMBRE)
        self.assertFalse(h.carpeta.exists())

    def test_copies_left_by_killed_runs_go_with_the_next_run_and_the_uninstaller(self):
        h = self.h
        self.instalar()
        muerto = subprocess.Popen(["true"])
        muerto.wait()
        vivo = f"{ARCHIVO_PROGRAMA}.nuevo-{os.getpid()}"

        def dejar_restos():
            restos = [h.carpeta / f"{ARCHIVO_PROGRAMA}.nuevo-{muerto.pid}",
                      h.carpeta / f"uninstall.nuevo-{muerto.pid}",
                      h.config / NOMBRE / f"Uninstall.conf.nuevo-{muerto.pid}",
                      h.config / f"mimeapps.list.tmp-{muerto.pid}",
                      h.acceso_menu.parent / f"{h.acceso_menu.name}.nuevo-{muerto.pid}"]
            for resto in restos:
                shutil.copy(h.programa, resto)
            return restos

        restos = dejar_restos()
        (h.carpeta / vivo).write_text("una copia que otro proceso aún escribe")
        self.instalar()
        for resto in restos:
            self.assertFalse(resto.exists(), resto)
        self.assertTrue((h.carpeta / vivo).exists(), "a live run's copy stays")

        (h.carpeta / vivo).unlink()
        dejar_restos()
        r = subprocess.run([str(h.desinstalador), "/S"], env=h.env, capture_output=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse(h.carpeta.exists())
        self.assertFalse(h.acceso_menu.parent.exists())
        self.assertFalse((h.config / NOMBRE / f"Uninstall.conf.nuevo-{muerto.pid}").exists())

    def test_r_starts_the_installed_program_with_args(self):
        h = self.h
        eco = h.temp / "eco.txt"
        self.instalar("/ARGS", "uno 'dos tres' \"cuatro\"", "/R", paquete=PAQUETE_ECO)
        self.assertEqual(esperar(lambda: eco.exists() and eco.read_text()), "uno\ndos tres\ncuatro\n--\n")
        eco.unlink()
        self.instalar(paquete=PAQUETE_ECO)
        self.instalar("/R", paquete=PAQUETE_ECO)
        self.assertEqual(esperar(lambda: eco.exists() and eco.read_text()), "--\n")

    def fuera_de_temp(self):
        return [f for f in self.h.archivos() if not f.startswith("temp")]

    def test_a_run_by_hand_waits_while_another_run_holds_the_install_lock(self):
        """Every run holds the install lock while it writes: a silent setup or uninstaller that
        starts meanwhile writes nothing until the lock is let go, then does its work."""
        h = self.h
        casos = [("the setup", PAQUETE, h.programa.exists),
                 ("the uninstaller", h.desinstalador, lambda: not h.carpeta.exists())]
        for nombre, programa, hecho in casos:
            h.tomar_candado()
            antes = self.fuera_de_temp()
            p = subprocess.Popen([str(programa), "/S"], env=h.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            esperar(lambda: h.espera_el_candado(p) or p.poll() is not None)
            self.assertIsNone(p.poll(), f"{nombre} waits for the lock")
            self.assertEqual(self.fuera_de_temp(), antes, f"{nombre} writes nothing meanwhile")
            h.soltar_candado()
            _, error = p.communicate(timeout=120)
            self.assertEqual(p.returncode, 0, error)
            self.assertTrue(hecho(), nombre)

    def test_a_silent_run_that_finds_the_lock_held_throughout_fails_and_says_so(self):
        h = self.h
        h.tomar_candado()
        antes = self.fuera_de_temp()
        r = h.correr("/S", paquete=PAQUETE_ESPERA_CORTA)
        self.assertEqual((r.returncode, r.stderr.decode()),
                         (2, "Ya hay una instalación en curso.\n"))
        self.assertEqual(self.fuera_de_temp(), antes)

    def test_the_lock_handed_on_is_kept_and_handed_no_further(self):
        """The installer hands its lock on to the setup it runs, as descriptor 3: the setup holds
        it through that and goes straight on; the program it starts gets neither that lock nor
        anything else the setup had open."""
        h = self.h
        candado = h.tomar_candado()
        suelto = os.open("/dev/null", os.O_RDONLY)
        self.addCleanup(os.close, suelto)
        r = subprocess.run(["sh", "-c", f'exec "$0" "$@" 3<&{candado} {candado}<&-',
                            str(PAQUETE_ESPERA_CORTA), "/S", "/R"],
                           env=h.env, pass_fds=(candado, suelto), capture_output=True,
                           timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        recibidos = h.temp / "eco-descriptores.txt"
        self.assertTrue(esperar(recibidos.exists), "the program started")
        self.assertEqual(sorted(linea.split()[0] for linea in recibidos.read_text().splitlines()),
                         ["0", "1", "2"], recibidos.read_text())

    def test_silent_uninstall_removes_what_the_setup_made_and_keeps_the_data(self):
        h = self.h
        self.instalar()
        for raiz in (h.local, h.config):
            (raiz / IDENTIFICADOR).mkdir()
            (raiz / IDENTIFICADOR / "errores.log").write_text("x")
        inicio = h.config / "autostart" / f"{NOMBRE}.desktop"
        inicio.parent.mkdir()
        inicio.write_text("[Desktop Entry]\n")
        ajeno = h.datos / "applications" / f"{NOMBRE}.desktop"
        ajeno.write_text('[Desktop Entry]\nExec="/otro/programa"\n')
        shutil.copy("/bin/sleep", h.programa)
        shell = h.lanzar(h.programa, "60")
        self.assertTrue(esperar(lambda: h.corre(shell, h.programa)))

        r = subprocess.run([str(h.desinstalador), "/S"], env=h.env, capture_output=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(shell.wait(timeout=10), -15)
        self.assertFalse(h.carpeta.exists())
        icono = h.datos / "icons" / "hicolor" / "32x32" / "apps" / f"{IDENTIFICADOR}.png"
        for ido in (h.acceso_menu, h.acceso_menu.parent, h.acceso_escritorio, h.manejador_url,
                    inicio, icono):
            self.assertFalse(ido.exists(), ido)
        self.assertNotIn("corvanil", (h.config / "mimeapps.list").read_text())
        self.assertIsNone(h.registro("Uninstall"))
        self.assertEqual(h.registro(NOMBRE), [("", str(h.carpeta))])
        self.assertTrue(ajeno.exists(), "a shortcut to another program stays")
        for raiz in (h.local, h.config):
            self.assertTrue((raiz / IDENTIFICADOR / "errores.log").exists())

    @unittest.skipUnless(os.geteuid() == 0, "makes a folder read-only")
    def test_an_uninstall_that_cannot_delete_fails_and_keeps_what_names_what_stays(self):
        # The folder made read-only, what stays, what goes and why the run failed.
        casos = [
            ("the install folder", lambda h: h.carpeta,
             lambda h: [h.programa, h.desinstalador, h.acceso_menu, h.acceso_escritorio,
                        h.manejador_url, h.config / NOMBRE / "Uninstall.conf"],
             lambda h: [], lambda h: f"No se pudo borrar {h.programa}: Read-only file system"),
            ("the records' folder", lambda h: h.config / NOMBRE,
             lambda h: [h.config / NOMBRE / "Uninstall.conf"],
             lambda h: [h.carpeta, h.acceso_menu, h.acceso_escritorio, h.manejador_url],
             lambda h: "No se pudieron borrar los datos de la instalación: Read-only file system"),
        ]
        for nombre, carpeta, quedan, se_van, motivo in casos:
            with self.subTest(nombre):
                h = Hogar()
                self.addCleanup(h.cerrar)
                self.assertEqual(h.correr("/S").returncode, 0)
                orden = h.aparte(h.solo_lectura(carpeta(h)), h.desinstalador, "/S")
                r = subprocess.run(orden, env=h.env, capture_output=True, timeout=60)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(motivo(h), r.stderr.decode())
                for queda in quedan(h):
                    self.assertTrue(queda.exists(), queda)
                for ido in se_van(h):
                    self.assertFalse(ido.exists(), ido)

    def test_uninstall_for_an_update_keeps_the_shortcuts(self):
        h = self.h
        self.instalar()
        inicio = h.config / "autostart" / f"{NOMBRE}.desktop"
        inicio.parent.mkdir()
        inicio.write_text("[Desktop Entry]\n")
        r = subprocess.run([str(h.desinstalador), "/S", "/UPDATE"], env=h.env, timeout=60)
        self.assertEqual(r.returncode, 0)
        self.assertFalse(h.carpeta.exists())
        self.assertIsNone(h.registro("Uninstall"))
        for queda in (h.acceso_menu, h.acceso_escritorio, inicio):
            self.assertTrue(queda.exists(), queda)


if __name__ == "__main__":
    unittest.main()
