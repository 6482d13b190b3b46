# `cpack -G DEB` in the build folder makes the Debian package of what `cmake --install` installs.
# The libraries it needs come from the binaries (dpkg-shlibdeps); the rest is listed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${APP_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "FanRoomPoster developers")
set(CPACK_PACKAGE_CONTACT "FanRoomPoster developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Posts scheduled comments into a fan-club room page through your browser")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop scheduler with a Japanese user interface. At each due entry it starts your browser on the room "
    "page and pastes and sends the comment the way a person would; at end entries it asks the browser's windows "
    "to close. It works on X11 sessions, and on Wayland sessions of sway and other wlroots desktops, of KDE "
    "Plasma and of GNOME (through its own GNOME Shell extension, enabled once) with a browser that runs under "
    "XWayland or as a native Wayland client.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Japanese texts, and a Japanese font for the windows (Qt loads neither as a library).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
# Its own window goes native where a Wayland session offers no X display.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The program drives the user's own browser; Chromium is one it can drive.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium")
include(CPack)
