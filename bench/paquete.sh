#!/usr/bin/env bash
# The setup package's silent install and update, timed (under Xvfb when there is no display, as
# the update closes a running shell first).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${DISPLAY:-}" ]; then
    python3 "$here/paquete.py"
else
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" python3 "$here/paquete.py"
fi
