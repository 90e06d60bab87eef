# cmake -DNM=<nm> -DMODULE=<module> -DARCHIVES=<a;b;...> -DOUTPUT=<file> -P ModuleExports.cmake
#
# Writes the linker options (a response file) with which a program carries what a module it
# loads leaves undefined and the program's archives define: each such symbol is linked in even
# when the program itself does not use it, and exported for the module to find. Derived at every
# build, so that a new call from the module into the program needs no list kept by hand.
foreach(required NM MODULE ARCHIVES OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "ModuleExports.cmake: ${required} is required")
    endif()
endforeach()

execute_process(COMMAND ${NM} -D -P --undefined-only ${MODULE}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ModuleExports.cmake: ${NM} cannot read ${MODULE}")
endif()
execute_process(COMMAND ${NM} -P -g --defined-only ${ARCHIVES}
                OUTPUT_VARIABLE defined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ModuleExports.cmake: ${NM} cannot read ${ARCHIVES}")
endif()
# One name a line, framed by line breaks, so that a search finds whole names only.
string(REGEX REPLACE " [^\n]*" "" defined "\n${defined}\n")

string(REPLACE "\n" ";" undefined "${undefined}")
set(options "")
foreach(line IN LISTS undefined)
    string(REGEX REPLACE " .*" "" name "${line}")
    if(name STREQUAL "" OR name MATCHES "@")
        continue() # versioned: a system library's
    endif()
    string(FIND "${defined}" "\n${name}\n" at)
    if(NOT at EQUAL -1)
        string(APPEND options "--undefined=${name}\n--export-dynamic-symbol=${name}\n")
    endif()
endforeach()
file(WRITE ${OUTPUT} "${options}")
