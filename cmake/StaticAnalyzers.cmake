# clang-tidy over the project's own sources, with the checks in .clang-tidy, when ENABLE_CLANG_TIDY
# is on (the test command turns it on in its sanitizer build, so no extra build is needed).
option(ENABLE_CLANG_TIDY "Run clang-tidy on every compiled source" OFF)
if(ENABLE_CLANG_TIDY)
    find_program(CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
    # Only headers of our own folders count; the build folder's generated headers (ui_*.h from
    # uic, the moc output) are not ours to fix, even when the build folder sits in the source tree.
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_dir_regex "${CMAKE_SOURCE_DIR}")
    set(CMAKE_CXX_CLANG_TIDY ${CLANG_TIDY_EXE} --quiet
        "--header-filter=^${source_dir_regex}/(app|bench|core|platform|storage|tests|ui)/")
    # The sources moc, uic and rcc write into the build folder are compiled too; clang-tidy takes
    # the .clang-tidy nearest to each source, so this one stands in for ours there. A check that
    # cannot fire on generated code keeps clang-tidy from refusing a run without checks.
    file(WRITE "${CMAKE_BINARY_DIR}/.clang-tidy"
         "# Written by cmake/StaticAnalyzers.cmake: generated sources are not analysed.\n"
         "Checks: '-*,bugprone-unused-raii'\n")
endif()
