#pragma once

#include "ScheduleList.h"
#include "ScheduleRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ScheduleFile {

// One record per line: split at every TAB, missing fields empty, fields after the fourth ignored.
QList<ScheduleRecord> parse(const QStringList &lines);

// Reads a schedule file (a missing file gives no records); throws AppError when it exists
// but cannot be read.
QList<ScheduleRecord> load(const QString &path);
// The same records appended to the list (ScheduleList::appendRecords), read a part at a time so
// that a large file is never in memory whole, nor all its records at once. The list stays as it
// was when it throws.
void loadInto(const QString &path, ScheduleList &list);
// Writes every record as a TAB-joined line ending in CR LF, UTF-8 without a mark (with one only
// when the first field starts with U+FEFF, which would otherwise be taken for it); an empty
// list gives an empty file. Throws AppError when the file cannot be replaced.
void save(const QString &path, const QList<ScheduleRecord> &records);
// The same for the first four fields of every entry, in list order.
void save(const QString &path, const ScheduleList &list);

} // namespace ScheduleFile
