#!/usr/bin/env bash
# Cold start and peak memory of the shell against a bare WebKitGTK window (under Xvfb when there
# is no display).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${DISPLAY:-}" ]; then
    python3 "$here/arranque.py"
else
    xvfb-run -a -s "-screen 0 1920x1080x24" python3 "$here/arranque.py"
fi
