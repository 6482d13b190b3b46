#pragma once

#include "PostRecord.h"

#include <QString>

// The post log: one line per carried-out entry, appended to a UTF-8 file beside the other files
// and never rewritten, so the user can see afterwards what was posted, closed, failed or missed.
namespace PostLog {

using Record = PostRecord;

// "YYYY/MM/DD HH:MM:SS<TAB>outcome<TAB>date-time text<TAB>URL<TAB>comment": one line, whatever
// the fields hold (line breaks and TABs in them become blanks).
QString line(const Record &record);

// Appends the record's line. Throws AppError "ファイル "<path>" に書き込めません。<reason>".
void append(const QString &path, const Record &record);

} // namespace PostLog
