# embed_blob(OUTPUT <file.cpp> FUNCTION <ns::name> FILE <path> [MIN_SIZE <bytes>])
#
# Generates <file.cpp> defining `std::string_view <ns::name>()`: the bytes of FILE as the build
# finds them, in the program's read-only data, followed by zero bytes up to MIN_SIZE when FILE is
# shorter. FILE may be a generator expression such as $<TARGET_FILE:tgt>; the object is built
# again whenever FILE changes, and the caller makes its target depend on what produces FILE. A
# relative OUTPUT is taken in the current binary folder.
function(embed_blob)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;FUNCTION;FILE;MIN_SIZE" "")
    foreach(required OUTPUT FUNCTION FILE)
        if(NOT arg_${required})
            message(FATAL_ERROR "embed_blob: ${required} is required")
        endif()
    endforeach()
    if(NOT arg_FUNCTION MATCHES "^([A-Za-z_][A-Za-z0-9_:]*)::([A-Za-z_][A-Za-z0-9_]*)$")
        message(FATAL_ERROR "embed_blob: FUNCTION must be a qualified name, not ${arg_FUNCTION}")
    endif()
    set(NAMESPACE ${CMAKE_MATCH_1})
    set(NAME ${CMAKE_MATCH_2})
    if(arg_FILE MATCHES "[\"\\\\\n]")
        message(FATAL_ERROR "embed_blob: the path ${arg_FILE} cannot be embedded as it is")
    endif()
    set(FILE ${arg_FILE})
    set(MIN_SIZE 0)
    if(arg_MIN_SIZE)
        set(MIN_SIZE ${arg_MIN_SIZE})
    endif()
    string(REPLACE "::" "_" LABEL "blob_${arg_FUNCTION}")
    cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
               NORMALIZE OUTPUT_VARIABLE output)
    file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_blob.cpp.in template)
    string(CONFIGURE "${template}" content @ONLY)
    # Copied into place whenever FILE changes, so that the object is built again.
    file(GENERATE OUTPUT ${output}.in CONTENT "${content}")
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -E copy ${output}.in ${output}
                       DEPENDS ${output}.in "${arg_FILE}"
                       VERBATIM)
endfunction()
