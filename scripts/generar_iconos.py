#!/usr/bin/env python3
"""Draws the Corvanil icon (a bold white "C" on a rounded teal square) and writes the bundle
icons of both programs: shell/config/icons (32x32.png, 128x128.png, 128x128@2x.png, icon.icns,
icon.ico) and installer/config/icons (32x32.png, 128x128.png, icon.ico).

Standard library only; the output is the same on every run, so it is committed as it is."""

import math
import os
import struct
import zlib

FONDO = (15, 118, 110)  # teal
LETRA = (255, 255, 255)


def caja_redondeada(x, y, medio, radio):
    """Signed distance to a square of half side `medio` with corners of radius `radio`."""
    qx = abs(x) - medio + radio
    qy = abs(y) - medio + radio
    fuera = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return fuera + min(max(qx, qy), 0.0) - radio


def arco(x, y, radio, grosor, apertura):
    """Signed distance to a ring arc with round ends, open towards +x; `apertura` is the half
    angle of the arc measured from -x."""
    # Turn the picture so that the middle of the arc lies on +v.
    u, v = abs(y), -x
    s, c = math.sin(apertura), math.cos(apertura)
    if c * u > s * v:
        return math.hypot(u - s * radio, v - c * radio) - grosor
    return abs(math.hypot(u, v) - radio) - grosor


def cobertura(d):
    return min(max(0.5 - d, 0.0), 1.0)


def pixeles(lado):
    escala = lado / 2.0
    filas = []
    for j in range(lado):
        fila = bytearray()
        for i in range(lado):
            # Pixel centre in [-1, 1], y growing downwards.
            x = (i + 0.5) / escala - 1.0
            y = (j + 0.5) / escala - 1.0
            fondo = cobertura(caja_redondeada(x, y, 0.94, 0.22) * escala)
            letra = cobertura(arco(x, y, 0.50, 0.16, math.radians(132)) * escala) * fondo
            color = [round(f * (1 - letra) + l * letra) for f, l in zip(FONDO, LETRA)]
            fila += bytes(color) + bytes([round(255 * fondo)])
        filas.append(bytes(fila))
    return filas


def png(lado):
    def trozo(tipo, datos):
        cuerpo = tipo + datos
        return struct.pack(">I", len(datos)) + cuerpo + struct.pack(">I", zlib.crc32(cuerpo))

    crudo = b"".join(b"\x00" + fila for fila in pixeles(lado))
    cabecera = struct.pack(">IIBBBBB", lado, lado, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", cabecera) +
            trozo(b"IDAT", zlib.compress(crudo, 9)) + trozo(b"IEND", b""))


def ico(imagenes):
    """Windows icon holding 32-bit PNG images."""
    cabecera = struct.pack("<HHH", 0, 1, len(imagenes))
    posicion = len(cabecera) + 16 * len(imagenes)
    entradas, datos = b"", b""
    for lado, contenido in imagenes:
        n = 0 if lado >= 256 else lado
        entradas += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(contenido), posicion)
        posicion += len(contenido)
        datos += contenido
    return cabecera + entradas + datos


def icns(imagenes):
    """macOS icon with PNG entries."""
    cuerpo = b"".join(tipo + struct.pack(">I", 8 + len(d)) + d for tipo, d in imagenes)
    return b"icns" + struct.pack(">I", 8 + len(cuerpo)) + cuerpo


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lados = {lado: png(lado) for lado in (16, 24, 32, 48, 64, 128, 256)}
    salidas = {
        "32x32.png": lados[32],
        "128x128.png": lados[128],
        "128x128@2x.png": lados[256],
        "icon.ico": ico([(n, lados[n]) for n in (16, 24, 32, 48, 64, 256)]),
        "icon.icns": icns([(b"icp4", lados[16]), (b"icp5", lados[32]), (b"icp6", lados[64]),
                           (b"ic07", lados[128]), (b"ic08", lados[256])]),
    }
    programas = {
        "shell/config/icons": salidas.keys(),
        "installer/config/icons": ("32x32.png", "128x128.png", "icon.ico"),
    }
    for carpeta, nombres in programas.items():
        os.makedirs(os.path.join(raiz, carpeta), exist_ok=True)
        for nombre in nombres:
            with open(os.path.join(raiz, carpeta, nombre), "wb") as f:
                f.write(salidas[nombre])


if __name__ == "__main__":
    main()
