#pragma once

#include <QLoggingCategory>

// Diagnostics for the field, quiet by default (warnings only). Switched on per area with, for
// example, QT_LOGGING_RULES="fanroomposter.*=true" or "fanroomposter.posting.debug=true".
Q_DECLARE_LOGGING_CATEGORY(logPosting) // launching, window matching, keys, closing the browser
Q_DECLARE_LOGGING_CATEGORY(logDesktop) // the connection to the desktop (X11 errors, focus)
Q_DECLARE_LOGGING_CATEGORY(logDBus) // keep-awake and notification requests and their replies
Q_DECLARE_LOGGING_CATEGORY(logFiles) // reading and saving the settings, schedule, history and log
