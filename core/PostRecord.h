#pragma once

#include <QDateTime>
#include <QString>

// What became of one carried-out entry: a line of the post log and the status bar's outcome.
struct PostRecord {
    QDateTime when; // local time of the outcome
    QString outcome;
    QString dateTime; // the entry's date-time text
    QString url;
    QString comment;
    bool problem = false; // failed, missed or interrupted: the user should see it (not logged)
};
