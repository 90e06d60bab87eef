"""The processes of a throw-away home, and their end.

A program run in a home leaves others there that nobody holds: a shell that started itself
again, the setup an installer ran, the web engine's helpers that outlive their window for a
moment while they write their caches. Every one of them has the home's LOCALAPPDATA in its
environment, so that is how they are found, whoever started them.
"""
import os
import signal
from pathlib import Path

from espera import LIMITE, esperar


def vivo(pid):
    """True while the process `pid` runs: neither gone nor a zombie."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def procesos_del_hogar(local):
    """Every live process (zombies aside) whose environment names `local` as LOCALAPPDATA."""
    marca = f"LOCALAPPDATA={local}".encode()
    encontrados = []
    for d in Path("/proc").iterdir():
        if not d.name.isdigit() or int(d.name) == os.getpid():
            continue
        try:
            if marca in (d / "environ").read_bytes().split(b"\0") and vivo(d.name):
                encontrados.append(int(d.name))
        except OSError:
            continue
    return encontrados


def terminar_hogar(local, amable=False, segundos=LIMITE):
    """Ends every process of the home and waits until none is left, so that nothing writes there
    any more: with SIGTERM first when `amable`, else at once with SIGKILL, again and again while
    one that was starting another leaves a new one. True once none is left."""
    senal = signal.SIGTERM if amable else signal.SIGKILL

    def ronda():
        nonlocal senal
        pids = procesos_del_hogar(local)
        for pid in pids:
            try:
                os.kill(pid, senal)
            except OSError:
                pass  # ended meanwhile
        if pids and senal == signal.SIGTERM:
            senal = signal.SIGKILL  # one gentle round, then no choice
            esperar(lambda: not procesos_del_hogar(local), 5)
        return not pids

    return bool(esperar(ronda, segundos))
