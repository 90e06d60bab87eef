#!/usr/bin/env bash
# The setup package's silent install and update, timed (under Xvfb when there is no display, as
# the update closes a running shell first).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/comun.sh"
"${con_pantalla[@]}" python3 "$here/paquete.py"
