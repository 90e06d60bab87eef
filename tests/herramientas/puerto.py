"""The fixed port of a GUI test's server. The test builds of the programs reach their server on a
port fixed when they are built; when another process holds it, the test fails at once and says
so, before it has made anything."""
import errno
import os
import socket
import tempfile
from unittest import mock


class PuertoOcupado(Exception):
    pass


def servidor_en(puerto, crear):
    """`crear()` makes the server listening on 127.0.0.1:`puerto`; a taken port raises
    PuertoOcupado."""
    try:
        return crear()
    except OSError as e:
        if e.errno != errno.EADDRINUSE:
            raise
        raise PuertoOcupado(
            f"port {puerto} of 127.0.0.1 is taken by another process, and this test's programs "
            f"are built to reach their server there: free the port, or run the test through "
            f"tests/herramientas/red_propia.py (a network namespace of its own)") from None


def comprobar_puerto_tomado(prueba, puerto, empezar):
    """Holds `puerto`, as another process would, and checks that `empezar()` (a test's start)
    fails at once with the message above and leaves nothing in the temporary folder."""
    with socket.socket() as otro, tempfile.TemporaryDirectory() as temporal:
        otro.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)  # past earlier connections
        otro.bind(("127.0.0.1", puerto))
        otro.listen()
        with mock.patch.object(tempfile, "tempdir", temporal):
            with prueba.assertRaisesRegex(PuertoOcupado, f"^port {puerto} of 127.0.0.1 is taken"):
                empezar()
        prueba.assertEqual(os.listdir(temporal), [], "nothing left behind")
