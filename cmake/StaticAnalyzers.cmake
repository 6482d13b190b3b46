# clang-tidy over the project's own sources, with the checks in .clang-tidy, when ENABLE_CLANG_TIDY
# is on (the test command turns it on in a build of its own).
option(ENABLE_CLANG_TIDY "Run clang-tidy on every compiled source" OFF)
if(ENABLE_CLANG_TIDY)
    find_program(CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
    set(CMAKE_CXX_CLANG_TIDY ${CLANG_TIDY_EXE} --quiet)
endif()
