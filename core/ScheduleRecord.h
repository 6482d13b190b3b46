#pragma once

#include <QString>

// The stored part of one schedule entry: everything but the notice mark.
struct ScheduleRecord {
    QString dateTime;
    QString command;
    QString comment;
    QString url;
    bool operator==(const ScheduleRecord &other) const = default;
};

// A field stored in a one-line, TAB-separated file cannot hold TAB, CR or LF: each line break
// (CR LF, CR or LF) and each TAB becomes one blank.
QString toSingleLineField(const QString &text);
// Whether the text holds none of TAB, CR and LF, so toSingleLineField() leaves it as it is.
bool isSingleLineField(QStringView text);
