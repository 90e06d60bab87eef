# tela_embed_files(OUTPUT <file.cpp> SYMBOL <ns::name> ROOT <folder> FILES <files...>)
#
# Generates <file.cpp> defining `const tela::EmbeddedTable <ns::name>` that holds the files,
# each Brotli-compressed under its path below ROOT ("/" + the '/'-separated relative path).
# Relative OUTPUT paths are taken in the current binary folder, a relative ROOT in the current
# source folder, relative FILES below ROOT. The source is made again whenever a file or the tool
# changes; add it to a target that links cv_framework.
function(tela_embed_files)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;SYMBOL;ROOT" "FILES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "tela_embed_files: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    foreach(required OUTPUT SYMBOL ROOT)
        if(NOT arg_${required})
            message(FATAL_ERROR "tela_embed_files: ${required} is required")
        endif()
    endforeach()

    cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
               NORMALIZE OUTPUT_VARIABLE output)
    cmake_path(ABSOLUTE_PATH arg_ROOT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
               NORMALIZE OUTPUT_VARIABLE root)
    set(files)
    foreach(file IN LISTS arg_FILES)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${root} NORMALIZE OUTPUT_VARIABLE file)
        list(APPEND files ${file})
    endforeach()

    add_custom_command(
        OUTPUT ${output}
        COMMAND tela_embed --output ${output} --symbol ${arg_SYMBOL} --root ${root} ${files}
        DEPENDS tela_embed ${files}
        COMMENT "Embedding files as ${arg_SYMBOL}"
        VERBATIM)
endfunction()
