#pragma once

#include <QIcon>

// The picture of the window and the tray icon, drawn so no image file has to ship.
QIcon appIcon();
