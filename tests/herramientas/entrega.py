"""A program as it is delivered: without its debugging information, which stays beside it in the
file that its GNU debuglink names, for reading its crashes."""
import subprocess
import zlib
from pathlib import Path


def secciones(archivo):
    """The names of the ELF sections of `archivo`."""
    r = subprocess.run(["readelf", "-S", "-W", str(archivo)], capture_output=True, text=True,
                       check=True)
    return {c.split()[0] for c in r.stdout.split("]")[1:] if c.split()}


def comprobar_entregado(prueba, programa):
    """Fails `prueba` unless `programa` carries no debugging information and its debuglink names
    `<programa>.debug` beside it, as it is (gdb refuses a file of another checksum), holding the
    program's debugging information."""
    programa = Path(programa)
    entregado = secciones(programa)
    prueba.assertFalse({s for s in entregado if s.startswith(".debug")}, entregado)
    prueba.assertIn(".gnu_debuglink", entregado)
    enlace = subprocess.run(["objcopy", "--dump-section", ".gnu_debuglink=/dev/stdout",
                             str(programa), "/dev/null"], capture_output=True, check=True).stdout
    nombre = enlace.split(b"\0")[0].decode()
    prueba.assertEqual(nombre, programa.name + ".debug")
    guardado = programa.parent / nombre
    prueba.assertEqual(int.from_bytes(enlace[-4:], "little"),
                       zlib.crc32(guardado.read_bytes()), "the debuglink's checksum")
    prueba.assertIn(".debug_info", secciones(guardado))
