# A program is delivered without its debugging information (its symbols too), which stays with
# whoever reads its crashes: in <delivered>.debug beside it, named by its GNU debuglink, where gdb
# looks for it.

# program_delivery_commands(<out-var> <program> <delivered>)
# Sets <out-var> to the COMMAND lines of add_custom_command that make <delivered> of <program> (the
# same path strips the program in place) and keep <delivered>.debug.
function(program_delivery_commands out program delivered)
    set(${out}
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${program} ${delivered}.debug
        COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${delivered}.debug
                ${program} ${delivered}
        PARENT_SCOPE)
endfunction()

# program_delivered_in_place(<target>)
# The program file of <target> is the delivered one: stripped after every link, its debugging
# information kept in $<TARGET_FILE:<target>>.debug.
function(program_delivered_in_place target)
    set(program $<TARGET_FILE:${target}>)
    program_delivery_commands(commands ${program} ${program})
    add_custom_command(TARGET ${target} POST_BUILD ${commands}
                       COMMENT "Keeping the debugging information of ${target} beside it"
                       VERBATIM)
endfunction()
