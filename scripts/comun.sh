# What more than one script does; sourced by them from the checkout's root.

# Configures a build folder: configurar <folder> <cmake options...>. A new folder is made with
# Ninja when it is installed (it builds faster); a folder keeps the generator it was made with.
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
