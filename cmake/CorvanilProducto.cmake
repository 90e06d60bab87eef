# The shell product's identity, in one place: the shell's configuration, the setup package that
# carries the shell and the installer that carries that package all take it from here, as the
# generated header "corvanil/producto.hpp" of the interface target cv_producto.
set(CORVANIL_PRODUCTO_NOMBRE "Corvanil")
set(CORVANIL_PRODUCTO_VERSION "0.6.1")
set(CORVANIL_PRODUCTO_IDENTIFICADOR "com.corvanil.app")
set(CORVANIL_PRODUCTO_ESQUEMA "corvanil")
# The program's file name on this platform ("corvanil.exe" on Windows).
set(CORVANIL_PRODUCTO_PROGRAMA "corvanil")
# The install lock's file, in the user's private temporary folder.
set(CORVANIL_PRODUCTO_CANDADO "instalacion.lock")

configure_file(${CMAKE_CURRENT_LIST_DIR}/producto.hpp.in
               ${CMAKE_BINARY_DIR}/generado/corvanil/producto.hpp @ONLY)
add_library(cv_producto INTERFACE)
target_include_directories(cv_producto INTERFACE ${CMAKE_BINARY_DIR}/generado)
# Beside it, how the programs' texts name this platform's facilities: "corvanil/palabras.hpp".
include(CorvanilPalabras)

# The same identity for the tests of the programs as a whole, as environment variables.
set(CORVANIL_PRODUCTO_ENTORNO
    "CORVANIL_NOMBRE=${CORVANIL_PRODUCTO_NOMBRE}"
    "CORVANIL_VERSION=${CORVANIL_PRODUCTO_VERSION}"
    "CORVANIL_IDENTIFICADOR=${CORVANIL_PRODUCTO_IDENTIFICADOR}"
    "CORVANIL_ARCHIVO_PROGRAMA=${CORVANIL_PRODUCTO_PROGRAMA}"
    "CORVANIL_CANDADO=${CORVANIL_PRODUCTO_CANDADO}")
