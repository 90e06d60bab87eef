# What more than one script does; sourced by them.

# The command that shows a program: nothing more where there is a display, else a virtual display
# of its own. -noreset: a server that resets whenever its last client leaves drops the connections
# that come meanwhile, and a program started then would find no display.
con_pantalla=()
if [ -z "${DISPLAY:-}" ]; then
    con_pantalla=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
fi

# Configures a build folder, from the checkout's root: configurar <folder> <cmake options...>. A
# new folder is made with Ninja when it is installed (it builds faster); a folder keeps the
# generator it was made with.
configurar() {
    local carpeta=$1
    shift
    local generador=()
    if [ ! -f "$carpeta/CMakeCache.txt" ] && command -v ninja >/dev/null; then
        generador=(-G Ninja)
    fi
    cmake -S . -B "$carpeta" "${generador[@]}" "$@" >/dev/null
}

# Before HOME moves: the display's credentials stay where they are.
conservar_credenciales_x() {
    if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-}/.Xauthority" ]; then
        export XAUTHORITY=$HOME/.Xauthority
    fi
}
