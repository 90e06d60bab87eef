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


def entorno_de_hogar(raiz, modo=0o700):
    """This process's environment with each variable pointing at its folder under `raiz`, made
    when missing. The folders get `modo`; the runtime folder always 0700, as it must."""
    Path(raiz).mkdir(parents=True, exist_ok=True)
    env = dict(os.environ)
    for variable, nombre in CARPETAS.items():
        carpeta = Path(raiz) / nombre
        carpeta.mkdir(exist_ok=True)
        carpeta.chmod(0o700 if variable == "XDG_RUNTIME_DIR" else modo)
        env[variable] = str(carpeta)
    return env


def hogar_temporal(prefijo, modo=0o700):
    """A new folder and this process's environment naming the home's folders in it."""
    raiz = Path(tempfile.mkdtemp(prefix=prefijo))
    return raiz, entorno_de_hogar(raiz, modo)
