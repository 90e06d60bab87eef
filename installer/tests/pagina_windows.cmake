# The installer's page as a build for Windows makes it: Windows' own words in its texts, and no
# word's name left over. Run from a scratch folder:
#   cmake -DFUENTE=<the project's source folder> -P pagina_windows.cmake
set(CMAKE_SYSTEM_NAME Windows)
include(${FUENTE}/cmake/CorvanilPalabras.cmake)
file(READ ${FUENTE}/installer/web/index.html.in pagina)
corvanil_con_palabras(pagina "${pagina}")
foreach(texto
        "<div id=\"version\" class=\"version\">Corvanil para Windows</div>"
        "Se instala solo para tu usuario de Windows · no pide permisos de administrador"
        "Lo encuentras en el menú Inicio y en el escritorio. Al abrirlo, entra con tu cuenta."
        "\"Corvanil para Windows · v\"")
    string(FIND "${pagina}" "${texto}" donde)
    if(donde EQUAL -1)
        message(FATAL_ERROR "the page for Windows lacks: ${texto}")
    endif()
endforeach()
if(pagina MATCHES "@[A-Za-z_]+@")
    message(FATAL_ERROR "the page for Windows still holds ${CMAKE_MATCH_0}")
endif()
