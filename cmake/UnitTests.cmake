# add_unit_tests(<target> <sources...>)
# A GoogleTest program of unit tests: ctest runs each of its tests with the label "unit", and the
# target `unit_tests` builds it with every other one (what a sanitizer build needs, and no more).
find_package(GTest REQUIRED)
include(GoogleTest)
if(NOT TARGET unit_tests)
    add_custom_target(unit_tests)
endif()

function(add_unit_tests target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
    add_dependencies(unit_tests ${target})
endfunction()
