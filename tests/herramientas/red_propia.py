#!/usr/bin/env python3
"""Runs a GUI test in a network namespace of its own, with only loopback, up: the fixed ports its
programs are built to reach are then free whatever else runs on the machine.

    red_propia.py <command> [args...]

As root it takes a new network namespace; otherwise a user namespace of its own as well, keeping
the user's ids. Where neither is allowed it says so and runs the command as it is: a taken port
then fails the test at once (see puerto.py). The variable RED_PROPIA=1 tells the command that it
runs in its own namespace, where the system sees no network until a test adds a route.
"""
import ctypes
import fcntl
import os
import socket
import struct
import sys

CLONE_NEWUSER = 0x10000000
CLONE_NEWNET = 0x40000000
SIOCGIFFLAGS = 0x8913
SIOCSIFFLAGS = 0x8914
IFF_UP = 0x1
SIOCADDRT = 0x890B
SIOCDELRT = 0x890C
RTF_UP = 0x1
IFREQ = "16sH22x"  # struct ifreq: the name, then the flags in the union


def red_nueva():
    """Moves this process into a network namespace of its own; False when not allowed."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNET) == 0:
        return True
    uid, gid = os.geteuid(), os.getegid()
    if libc.unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0:
        return False
    # The same ids inside, so that files and permissions look as they do outside.
    with open("/proc/self/setgroups", "w") as f:
        f.write("deny")
    with open("/proc/self/uid_map", "w") as f:
        f.write(f"{uid} {uid} 1")
    with open("/proc/self/gid_map", "w") as f:
        f.write(f"{gid} {gid} 1")
    return True


def levantar_loopback():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        pedido = struct.pack(IFREQ, b"lo", 0)
        _, banderas = struct.unpack(IFREQ, fcntl.ioctl(s, SIOCGIFFLAGS, pedido))
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack(IFREQ, b"lo", banderas | IFF_UP))


class _Sockaddr(ctypes.Structure):
    _fields_ = [("familia", ctypes.c_ushort), ("datos", ctypes.c_char * 14)]


class _Ruta(ctypes.Structure):  # struct rtentry
    _fields_ = [("relleno1", ctypes.c_ulong), ("destino", _Sockaddr), ("pasarela", _Sockaddr),
                ("mascara", _Sockaddr), ("banderas", ctypes.c_ushort), ("relleno2", ctypes.c_short),
                ("relleno3", ctypes.c_ulong), ("relleno4", ctypes.c_void_p),
                ("metrica", ctypes.c_short), ("dispositivo", ctypes.c_char_p),
                ("mtu", ctypes.c_ulong), ("ventana", ctypes.c_ulong), ("irtt", ctypes.c_ushort)]


def hay_ruta_por_defecto():
    with open("/proc/net/route") as f:
        return any(l.split()[1] == "00000000" for l in f.readlines()[1:])


def ruta_por_defecto(poner):
    """Adds (or removes) a default route through loopback: to the system, the network comes up
    (or goes). Only in a namespace of one's own."""
    ruta = _Ruta()
    for direccion in (ruta.destino, ruta.pasarela, ruta.mascara):
        direccion.familia = socket.AF_INET
    ruta.banderas = RTF_UP
    ruta.dispositivo = b"lo"
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        fcntl.ioctl(s, SIOCADDRT if poner else SIOCDELRT, bytes(ruta))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if red_nueva():
        levantar_loopback()
        os.environ["RED_PROPIA"] = "1"
    else:
        print("red_propia: no network namespace can be made here; the test shares the machine's "
              "ports", file=sys.stderr)
    os.execvp(sys.argv[1], sys.argv[1:])


if __name__ == "__main__":
    main()
