#pragma once

#include "DateTimeText.h"

#include <QDateTime>
#include <QString>

// What one tick of the started runner does with the first entry of the schedule.
enum class TickStep {
    Waiting, // its notice time has not come: the panel stays green
    Announce, // its notice time has come: red panel, and the notice once per entry
    CarryOut, // it falls due: announce if not yet done, then carry it out and remove it
    Missed, // a write entry reached too late (the machine slept, the clock jumped): remove it unposted
};

// How late a write entry may still be posted, after the moment it was meant for.
constexpr int lateLimitSeconds = 5 * 60;

// Decides the tick from the entry's date-time text and command. A write entry moves by the
// timing seconds: 20 starts it on the first second of its minute, more starts it earlier and
// less later. An end entry starts on its minute. An entry of an unknown command is never
// reached (unless its text sorts before every date) and blocks the entries behind it. A write
// entry reached more than lateLimitSeconds after its moment is missed; an end entry is carried
// out however late, since closing the browser late is still what the user wanted.
TickStep decideTick(const QDateTime &now, const QString &dateTime, const QString &command, int timingSeconds,
                    const Separators &separators);

// The desktop notice for an entry about to be carried out; empty for an unknown command.
QString noticeText(const QString &command);

// What became of a carried-out entry, as the post log, the status bar and the notices say it.
QString postedOutcome();
QString closedOutcome(int windows);
QString failedOutcome(const QString &reason);
QString missedOutcome();
