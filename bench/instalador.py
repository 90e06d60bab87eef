#!/usr/bin/env python3
"""Cold start of the installer against a bare WebKitGTK window of the same size loading the same
page (the installer page, with a line that reports its load) from a file."""
import os
import sys
from pathlib import Path

from arranque import comparar

PUERTO = 47481  # the page reports here (bench/CMakeLists.txt)


def main():
    build = Path(os.environ.get("BUILD_DIR", "build-bench")).resolve()
    pagina = (build / "bench" / "instalador_web" / "index.html").as_uri()
    comparar([("bare window", [str(build / "bench" / "ventana_desnuda"), pagina, "820", "520"]),
              ("instalar_corvanil", [str(build / "bench" / "instalar_corvanil_arranque")])],
             PUERTO, "bare window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
