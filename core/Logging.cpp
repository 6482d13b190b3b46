#include "Logging.h"

Q_LOGGING_CATEGORY(logPosting, "fanroomposter.posting", QtWarningMsg)
Q_LOGGING_CATEGORY(logDesktop, "fanroomposter.desktop", QtWarningMsg)
Q_LOGGING_CATEGORY(logDBus, "fanroomposter.dbus", QtWarningMsg)
Q_LOGGING_CATEGORY(logFiles, "fanroomposter.files", QtWarningMsg)
