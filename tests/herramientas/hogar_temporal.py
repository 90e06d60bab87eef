"""A throw-away home for a test: each folder a program looks up for its user, under one new
temporary folder."""
import os
import tempfile
from pathlib import Path

# Each variable a program reads for a user's folder, and that folder's name in the home.
CARPETAS = {
    "HOME": "home",
    "LOCALAPPDATA": "local",
    "XDG_CONFIG_HOME": "config",
    "XDG_DATA_HOME": "data",
    "XDG_CACHE_HOME": "cache",
    "XDG_RUNTIME_DIR": "run",
    "TEMP": "temp",
}


def hogar_temporal(prefijo, modo=0o700):
    """The new folder and this process's environment with each variable pointing at its folder
    there. The folders are made with `modo`; the runtime folder always with 0700, as it must."""
    raiz = Path(tempfile.mkdtemp(prefix=prefijo))
    env = dict(os.environ)
    for variable, nombre in CARPETAS.items():
        carpeta = raiz / nombre
        carpeta.mkdir()
        carpeta.chmod(0o700 if variable == "XDG_RUNTIME_DIR" else modo)
        env[variable] = str(carpeta)
    return raiz, env
