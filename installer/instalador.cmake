# The installer's code, and a function that makes a program of it with a given carried package,
# page folder and image name: the production `instalar_corvanil` and the test builds.
include(EmbedBlob)
include(TelaEmbed)

file(GLOB CV_INSTALLER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(REMOVE_ITEM CV_INSTALLER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
add_library(cv_installer STATIC ${CV_INSTALLER_SOURCES})
target_link_libraries(cv_installer PUBLIC cv_installer_config cv_framework cv_platform cv_lib
                                          cv_producto)

# instalador_ajustes(<name> <out-var> PAQUETE <file> [DEPENDE <targets>] [IMAGEN <name>]
#                    [TAMANO <bytes>])
# Writes the settings sources of one build: the carried package (PAQUETE, a path or a generator
# expression; padded with zero bytes to TAMANO) and the image name of the shells an install ends
# (default: the shell's program file name). Sets <out-var> to them.
function(instalador_ajustes PROGRAMA SALIDA)
    cmake_parse_arguments(A "" "PAQUETE;IMAGEN;TAMANO" "" ${ARGN})
    if(NOT A_PAQUETE)
        message(FATAL_ERROR "${PROGRAMA}: PAQUETE is required")
    endif()
    set(IMAGEN ${CORVANIL_PRODUCTO_PROGRAMA})
    if(DEFINED A_IMAGEN)
        set(IMAGEN ${A_IMAGEN})
    endif()
    if(NOT IMAGEN MATCHES "^[A-Za-z0-9._+-]+$")
        message(FATAL_ERROR "${PROGRAMA}: \"${IMAGEN}\" is not a program file name")
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${PROGRAMA}.ajustes)
    configure_file(${PROJECT_SOURCE_DIR}/installer/ajustes.cpp.in ${dir}/ajustes.cpp @ONLY)
    set(tamano 0)
    if(A_TAMANO)
        set(tamano ${A_TAMANO})
    endif()
    embed_blob(OUTPUT ${dir}/paquete.cpp FUNCTION instalador::ajustes::paquete
               FILE "${A_PAQUETE}" MIN_SIZE ${tamano})
    set(${SALIDA} ${dir}/ajustes.cpp ${dir}/paquete.cpp PARENT_SCOPE)
endfunction()

# instalador_archivos(<out-cpp> <folder>)
# The table `instalador::archivos_incrustados` of the page files under <folder>.
function(instalador_archivos salida web)
    # What a page is made of; licence texts and the like beside the fonts are not served.
    file(GLOB_RECURSE archivos CONFIGURE_DEPENDS RELATIVE ${web}
         ${web}/*.html ${web}/*.css ${web}/*.js ${web}/*.woff2 ${web}/*.svg ${web}/*.png)
    list(SORT archivos)
    tela_embed_files(OUTPUT ${salida} SYMBOL instalador::archivos_incrustados ROOT ${web}
                     FILES ${archivos})
endfunction()

# instalador_web(<folder> [<html>])
# The installer's page folder as this platform's build serves it, made in <folder>: the files of
# installer/web, its page with the platform's words (cmake/CorvanilPalabras.cmake) and, when
# given, <html> at the end of its body: what a test or a benchmark adds to watch the real page.
function(instalador_web carpeta)
    set(html "${ARGN}")
    set(web ${PROJECT_SOURCE_DIR}/installer/web)
    file(GLOB_RECURSE archivos RELATIVE ${web} ${web}/*)
    foreach(archivo ${archivos})
        if(NOT archivo STREQUAL "index.html.in")
            configure_file(${web}/${archivo} ${carpeta}/${archivo} COPYONLY)
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web}/index.html.in)
    file(READ ${web}/index.html.in pagina)
    corvanil_con_palabras(pagina "${pagina}")
    string(FIND "${pagina}" "</body>" donde REVERSE)
    if(donde EQUAL -1)
        string(APPEND pagina "${html}")
    else()
        string(SUBSTRING "${pagina}" 0 ${donde} antes)
        string(SUBSTRING "${pagina}" ${donde} -1 despues)
        set(pagina "${antes}${html}${despues}")
    endif()
    # The page's lines end in CR LF, as its source's do: file(READ) drops the CRs.
    string(REPLACE "\n" "\r\n" pagina "${pagina}")
    file(WRITE ${carpeta}.index.html "${pagina}")
    configure_file(${carpeta}.index.html ${carpeta}/index.html COPYONLY) # touched when it changes
endfunction()

# The page folder of this build, which the installer serves and its tests open.
set(CORVANIL_INSTALADOR_WEB ${CMAKE_CURRENT_BINARY_DIR}/web CACHE INTERNAL
    "The installer's page folder with this platform's words")
instalador_web(${CORVANIL_INSTALADOR_WEB})

# instalador_programa(<name> PAQUETE <file> [DEPENDE <targets>] [IMAGEN <name>] [TAMANO <bytes>]
#                     [WEB <folder>])
# The installer program carrying PAQUETE (made by DEPENDE), serving the files of WEB (default:
# this build's page folder, above). It names only the libraries it calls.
function(instalador_programa PROGRAMA)
    cmake_parse_arguments(A "" "PAQUETE;IMAGEN;TAMANO;WEB" "DEPENDE" ${ARGN})
    set(ajustes PAQUETE "${A_PAQUETE}")
    foreach(v IMAGEN TAMANO)
        if(DEFINED A_${v})
            list(APPEND ajustes ${v} ${A_${v}})
        endif()
    endforeach()
    instalador_ajustes(${PROGRAMA} fuentes ${ajustes})
    set(web ${CORVANIL_INSTALADOR_WEB})
    if(A_WEB)
        set(web ${A_WEB})
    endif()
    set(tabla ${CMAKE_CURRENT_BINARY_DIR}/${PROGRAMA}.ajustes/archivos_incrustados.cpp)
    instalador_archivos(${tabla} ${web})
    add_executable(${PROGRAMA} ${PROJECT_SOURCE_DIR}/installer/main.cpp ${fuentes} ${tabla})
    target_link_libraries(${PROGRAMA} PRIVATE cv_installer)
    target_link_options(${PROGRAMA} PRIVATE -Wl,--as-needed)
    program_version(${PROGRAMA} ${CORVANIL_INSTALADOR_VERSION} NAME "${CORVANIL_INSTALADOR_NOMBRE}"
                    COMPANY ${CORVANIL_INSTALADOR_EMPRESA})
    if(A_DEPENDE)
        add_dependencies(${PROGRAMA} ${A_DEPENDE})
    endif()
endfunction()

# The installer carries the setup package of the shell `corvanil`. It is delivered as the shell
# is, as its build makes it: without its debugging information, kept beside it.
instalador_programa(instalar_corvanil PAQUETE $<TARGET_PROPERTY:corvanil_paquete,ARCHIVO>
                    DEPENDE corvanil_paquete)
program_delivered_in_place(instalar_corvanil)

file(GLOB CV_INSTALLER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/*_test.cpp)
if(BUILD_TESTING AND CV_INSTALLER_TESTS)
    # Tests end only processes of a name of their own.
    instalador_ajustes(installer_tests fuentes_prueba PAQUETE $<TARGET_FILE:setup_instalador_falso>
                       IMAGEN cv-prueba-shell-unitaria)
    instalador_archivos(${CMAKE_CURRENT_BINARY_DIR}/installer_tests.archivos.cpp
                        ${CORVANIL_INSTALADOR_WEB})
    add_unit_tests(installer_tests ${CV_INSTALLER_TESTS} ${fuentes_prueba}
                   ${CMAKE_CURRENT_BINARY_DIR}/installer_tests.archivos.cpp)
    target_link_libraries(installer_tests PRIVATE cv_installer cv_platform_test_support)
    add_dependencies(installer_tests setup_instalador_falso programa_falso instalar_corvanil
                     corvanil corvanil_paquete)
    target_compile_definitions(installer_tests PRIVATE
        PROGRAMA_FALSO="$<TARGET_FILE:programa_falso>"
        INSTALADOR="$<TARGET_FILE:instalar_corvanil>"
        SHELL_CORVANIL="$<TARGET_FILE:corvanil>"
        PAQUETE="$<TARGET_PROPERTY:corvanil_paquete,ARCHIVO>"
        SHELL_ENTREGABLE="$<TARGET_PROPERTY:corvanil_paquete,ENTREGABLE>"
        INSTALADOR_VERSION="${CORVANIL_INSTALADOR_VERSION}")

    set(carpeta ${CMAKE_CURRENT_BINARY_DIR}/pagina_windows)
    file(MAKE_DIRECTORY ${carpeta})
    add_test(NAME installer_pagina_windows
             COMMAND ${CMAKE_COMMAND} -DFUENTE=${PROJECT_SOURCE_DIR}
                     -P ${CMAKE_CURRENT_LIST_DIR}/tests/pagina_windows.cmake
             WORKING_DIRECTORY ${carpeta})
    set_tests_properties(installer_pagina_windows PROPERTIES LABELS unit)
endif()
