# The Windows build: one 64-bit .exe per program that needs only Windows' own DLLs. The C and C++
# run-times are linked in as well as Qt, and the file is stripped.
add_link_options(-static -s)
# Windows 10 and later: the calls the platform layer uses are all there.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# Tests run under Wine (tests/windows/run-tests.sh prepares it: a prefix, the locale, a display).
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(WINE_PROGRAM wine)
    if(WINE_PROGRAM)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
    endif()
endif()

# Which Qt platform plugins go into each program: a static Qt links only the ones named.
function(fanroom_link_qt_plugins target)
    qt_import_plugins(${target} INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin
                      Qt6::QMinimalIntegrationPlugin Qt6::QWindowsVistaStylePlugin Qt6::QICOPlugin)
endfunction()

# Qt's Japanese texts (Debian's qt6-translations-l10n; the .qm files are the same on every system).
set(QT_TRANSLATIONS_JA_DIR /usr/share/qt6/translations CACHE PATH "Folder holding qtbase_ja.qm")

# The program's icon, version resource and manifest, compiled into the .exe.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(fanroom_windows_resources target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    set(ICON_FILE ${dir}/${target}.ico)
    set(MANIFEST_FILE ${PROJECT_SOURCE_DIR}/platform/windows/FanRoomPoster.manifest)
    string(REGEX REPLACE "^Copyright \\(C\\) [0-9]+ " "" APP_COPYRIGHT_HOLDER "${APP_COPYRIGHT}")
    file(GLOB pictures ${PROJECT_SOURCE_DIR}/data/icons/*.png)
    add_custom_command(OUTPUT ${ICON_FILE}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/platform/windows/make_icon.py ${ICON_FILE} ${pictures}
        DEPENDS ${pictures} ${PROJECT_SOURCE_DIR}/platform/windows/make_icon.py
        VERBATIM)
    configure_file(${PROJECT_SOURCE_DIR}/platform/windows/FanRoomPoster.rc.in ${dir}/${target}.rc @ONLY)
    set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS "${ICON_FILE};${MANIFEST_FILE}")
    target_sources(${target} PRIVATE ${dir}/${target}.rc ${ICON_FILE})
endfunction()
