#pragma once

#include <QString>

// The two commands an entry can carry, matched by exact equality.
inline const QString writeCommand = QStringLiteral("書込"); // post the comment
inline const QString endCommand = QStringLiteral("終了"); // close the browser

// The notice mark of an entry that has been announced.
inline const QString noticeMark = QStringLiteral("PUSH");
