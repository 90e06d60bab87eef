"""The shell's notice, as its window's pixels show it."""
import subprocess

from puntero import geometria


def columna(ventana_x, ventana, x):
    """The colours down column `x` of the window, top first; none when it cannot be read."""
    r = subprocess.run([str(ventana_x), "columna", str(ventana), str(x)], capture_output=True,
                       text=True)
    return r.stdout.split() if r.returncode == 0 else []


def boton_del_aviso(ventana_x, ventana, paginas=("ffffff",)):
    """Where on the screen to press the notice's button, or None when the window shows no notice:
    down the middle of the window, the button is the lowest thing drawn on the notice's ground.
    `paginas`: the colours a page shows at the top instead (white: the engine's own page)."""
    g = geometria(ventana)
    colores = columna(ventana_x, ventana, g["WIDTH"] // 2)
    if not colores or colores[0] in paginas:
        return None
    dibujadas = [y for y, c in enumerate(colores) if c != colores[0]]
    if not dibujadas:
        return None
    return g["X"] + g["WIDTH"] // 2, g["Y"] + dibujadas[-1] - 8
