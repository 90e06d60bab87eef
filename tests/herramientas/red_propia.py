#!/usr/bin/env python3
"""Runs a GUI test in a network namespace of its own, with only loopback, up: the fixed ports its
programs are built to reach are then free whatever else runs on the machine.

    red_propia.py <command> [args...]

As root it takes a new network namespace; otherwise a user namespace of its own as well, keeping
the user's ids. Where neither is allowed it says so and runs the command as it is: a taken port
then fails the test at once (see puerto.py).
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


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if red_nueva():
        levantar_loopback()
    else:
        print("red_propia: no network namespace can be made here; the test shares the machine's "
              "ports", file=sys.stderr)
    os.execvp(sys.argv[1], sys.argv[1:])


if __name__ == "__main__":
    main()
