"""The real pointer and where windows are, on a display with no window manager."""
import subprocess


def _shell(orden, *args):
    r = subprocess.run(["xdotool", orden, "--shell", *map(str, args)], capture_output=True,
                       text=True, check=True, timeout=10)
    pares = (l.split("=") for l in r.stdout.split())
    return {k: int(v) for k, v in pares if v.lstrip("-").isdigit()}


def geometria(ventana):
    """Where the window is on the screen and its size: X, Y, WIDTH, HEIGHT."""
    return _shell("getwindowgeometry", ventana)


def raton(*orden):
    subprocess.run(["xdotool", *map(str, orden)], check=True, timeout=10)


def mover(x, y):
    """Moves the pointer to screen point (x, y) and waits until it is there."""
    aqui = _shell("getmouselocation")
    if (aqui["X"], aqui["Y"]) != (x, y):  # else --sync would wait for ever
        raton("mousemove", "--sync", x, y)
