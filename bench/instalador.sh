#!/usr/bin/env bash
# The installer's cold start against a bare WebKitGTK window loading the same page from a file
# (under Xvfb when there is no display).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${DISPLAY:-}" ]; then
    python3 "$here/instalador.py"
else
    xvfb-run -a -s "-screen 0 1920x1080x24" python3 "$here/instalador.py"
fi
