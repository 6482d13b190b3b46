#pragma once

#include "ScheduleRecord.h"

#include <QList>
#include <QString>

// A schedule of many entries, the same in the harness and in the test that checks its saves.
inline QList<ScheduleRecord> sampleSchedule(int entries, const QString &comment)
{
    QList<ScheduleRecord> records;
    records.reserve(entries);
    for (int i = 0; i < entries; ++i)
        records.append({QStringLiteral("2021/11/23 18:%1").arg(i % 60, 2, 10, QChar(u'0')), QStringLiteral("書込"),
                        QStringLiteral("%1 %2 番目のコメントです").arg(comment).arg(i),
                        QStringLiteral("https://r.example/room?room_id=%1").arg(i)});
    return records;
}
