# How the texts that people read name this platform's facilities: Windows' own words where the
# programs are built for Windows, the names of their stand-ins here. Each text is written whole
# in one place, with the word's name where the word goes: @CORVANIL_SISTEMA@ in the installer's
# page, CORVANIL_SISTEMA in code (the generated header "corvanil/palabras.hpp").
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(CORVANIL_SISTEMA "Windows")
    set(CORVANIL_TU_USUARIO "tu usuario de Windows")
    set(CORVANIL_MENU_PROGRAMAS "el menú Inicio")
    set(CORVANIL_CARPETA_TEMPORAL "la carpeta temporal de Windows")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CORVANIL_SISTEMA "Linux")
    # The account is the user's own here, not the system's.
    set(CORVANIL_TU_USUARIO "tu usuario")
    set(CORVANIL_MENU_PROGRAMAS "el menú de aplicaciones")
    set(CORVANIL_CARPETA_TEMPORAL "la carpeta temporal")
else()
    message(FATAL_ERROR "cmake/CorvanilPalabras.cmake has no words for ${CMAKE_SYSTEM_NAME}")
endif()
set(CORVANIL_PALABRAS CORVANIL_SISTEMA CORVANIL_TU_USUARIO CORVANIL_MENU_PROGRAMAS
    CORVANIL_CARPETA_TEMPORAL)

configure_file(${CMAKE_CURRENT_LIST_DIR}/palabras.hpp.in
               ${CMAKE_BINARY_DIR}/generado/corvanil/palabras.hpp @ONLY)

# corvanil_con_palabras(<out-var> <text>)
# <text> with each @CORVANIL_...@ of the words above replaced by the word; any other such name is
# a mistake that stops the configuration.
function(corvanil_con_palabras salida texto)
    foreach(palabra ${CORVANIL_PALABRAS})
        string(REPLACE "@${palabra}@" "${${palabra}}" texto "${texto}")
    endforeach()
    if(texto MATCHES "@CORVANIL_[A-Z_]*@")
        message(FATAL_ERROR "${CMAKE_MATCH_0} is none of the words of cmake/CorvanilPalabras.cmake")
    endif()
    set(${salida} "${texto}" PARENT_SCOPE)
endfunction()
