# The shell's code, and a function that makes a program of it with given build settings: the
# production `corvanil` and the test builds, which need other base URLs and test authorities.
file(GLOB CV_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(REMOVE_ITEM CV_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
add_library(cv_shell STATIC ${CV_SHELL_SOURCES})
target_link_libraries(cv_shell PUBLIC cv_shell_config cv_framework cv_platform cv_lib)

# corvanil_ajustes(<name> <out-var> [URL_BASE u] [EDITOR e] [PREFIJO p] [CA pem-file])
# Writes the settings source and the embedded redirect page of one build; sets <out-var> to them.
function(corvanil_ajustes PROGRAMA SALIDA)
    cmake_parse_arguments(A "" "URL_BASE;EDITOR;PREFIJO;CA" "" ${ARGN})
    set(URL_BASE ${CORVANIL_URL_BASE})
    set(EDITOR ${CORVANIL_EDITOR})
    set(PREFIJO ${CORVANIL_PREFIJO_HUELLA})
    set(CA ${CORVANIL_CA_PRUEBAS})
    foreach(v URL_BASE EDITOR PREFIJO CA)
        if(DEFINED A_${v})
            set(${v} "${A_${v}}")
        endif()
    endforeach()
    string(LENGTH "${PREFIJO}" n)
    if(NOT n EQUAL 9)
        message(FATAL_ERROR "${PROGRAMA}: the device-hash prefix must have 9 characters")
    endif()
    set(CA_PEM "")
    if(CA)
        file(READ "${CA}" CA_PEM)
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${PROGRAMA}.ajustes)
    configure_file(${PROJECT_SOURCE_DIR}/shell/ajustes.cpp.in ${dir}/ajustes.cpp @ONLY)
    corvanil_pagina_redireccion(${dir}/pagina_redireccion.cpp
        corvanil::ajustes::archivos_incrustados "${URL_BASE}")
    set(${SALIDA} ${dir}/ajustes.cpp ${dir}/pagina_redireccion.cpp PARENT_SCOPE)
endfunction()

# corvanil_programa(<name> [settings as for corvanil_ajustes])
# The program carries its version where the platform keeps one: the installer reads it there. It
# names only the libraries it calls: a later launch, which hands over and ends, loads no more.
function(corvanil_programa PROGRAMA)
    corvanil_ajustes(${PROGRAMA} fuentes ${ARGN})
    add_executable(${PROGRAMA} ${PROJECT_SOURCE_DIR}/shell/main.cpp ${fuentes})
    target_link_libraries(${PROGRAMA} PRIVATE cv_shell)
    target_link_options(${PROGRAMA} PRIVATE -Wl,--as-needed)
    program_version(${PROGRAMA} ${CORVANIL_PRODUCTO_VERSION} NAME ${CORVANIL_PRODUCTO_NOMBRE})
endfunction()

corvanil_programa(corvanil)

if(BUILD_TESTING)
    file(GLOB CV_SHELL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/*_test.cpp)
    corvanil_ajustes(shell_tests fuentes_prueba PREFIJO "abcdefghi")
    add_unit_tests(shell_tests ${CV_SHELL_TESTS} ${fuentes_prueba})
    target_link_libraries(shell_tests PRIVATE cv_shell cv_platform_signing)
    # Certificates for the signature tests, made at configure time and never committed.
    set(CV_SHELL_CERTIFICADOS ${CMAKE_CURRENT_BINARY_DIR}/certificados)
    execute_process(
        COMMAND ${PROJECT_SOURCE_DIR}/tests/demo/certificados.sh ${CV_SHELL_CERTIFICADOS}
                "Editor Prueba"
        RESULT_VARIABLE rc_certificados)
    if(NOT rc_certificados EQUAL 0)
        message(FATAL_ERROR "could not make the test certificates")
    endif()
    target_compile_definitions(shell_tests PRIVATE
        CERTIFICADOS_PRUEBA="${CV_SHELL_CERTIFICADOS}")
endif()
