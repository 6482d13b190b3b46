#pragma once

#include "DateTimeText.h"

#include <QDateTime>
#include <QString>

// What one tick of the started runner does with the first entry of the schedule.
enum class TickStep {
    Waiting, // its notice time has not come: the panel stays green
    Announce, // its notice time has come: red panel, and the notice once per entry
    CarryOut, // it falls due: announce if not yet done, then carry it out and remove it
};

// Decides the tick from the entry's date-time text and command. A write entry moves by the
// timing seconds: 20 starts it on the first second of its minute, more starts it earlier and
// less later. An end entry starts on its minute. An entry of an unknown command is never
// reached (unless its text sorts before every date) and blocks the entries behind it.
TickStep decideTick(const QDateTime &now, const QString &dateTime, const QString &command, int timingSeconds,
                    const Separators &separators);

// The desktop notice for an entry about to be carried out; empty for an unknown command.
QString noticeText(const QString &command);
