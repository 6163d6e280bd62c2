# A GoogleTest program. CTest learns its tests by running it after each build (every
# test a CTest test of its own, found by name with ctest -R).
#   hollowmere_add_test_program(name
#       SOURCES source...
#       [LIBRARIES library...]            linked before GoogleTest
#       [WORKING_DIRECTORY dir]           where the tests run (default: the folder's
#                                         build directory)
#       [PROPERTIES property value...]    set on every test
#       [WITHOUT_WARNINGS])               the project's warnings stay off
function(hollowmere_add_test_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WITHOUT_WARNINGS" "WORKING_DIRECTORY" "SOURCES;LIBRARIES;PROPERTIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
    if(NOT arg_WITHOUT_WARNINGS)
        hollowmere_enable_warnings(${name})
    endif()
    set(discovery DISCOVERY_TIMEOUT 60)
    if(arg_WORKING_DIRECTORY)
        list(APPEND discovery WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    endif()
    if(arg_PROPERTIES)
        list(APPEND discovery PROPERTIES ${arg_PROPERTIES})
    endif()
    gtest_discover_tests(${name} ${discovery})
endfunction()
