#!/usr/bin/env bash
# Cold start and peak memory of the shell and of the installer, each against a bare WebKitGTK
# window loading the same page, and of second launches against a running shell (under Xvfb when
# there is no display).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
correr() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
    fi
}
correr python3 "$here/arranque.py"
correr python3 "$here/instalador.py"
correr python3 "$here/segunda_instancia.py"
