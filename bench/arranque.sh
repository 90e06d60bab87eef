#!/usr/bin/env bash
# Cold start and peak memory of the shell and of the installer, each against a bare WebKitGTK
# window loading the same page, of second launches against a running shell, and the memory that
# tries by hand of a page that cannot be reached leave behind (under Xvfb when there is no
# display).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/comun.sh"
for medida in arranque instalador segunda_instancia reintentos; do
    "${con_pantalla[@]}" python3 "$here/$medida.py"
done
