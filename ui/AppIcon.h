#pragma once

#include <QIcon>

// The picture of the window and the tray icon: the icon files the package installs, built in.
QIcon appIcon();
