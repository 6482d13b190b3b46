#pragma once

#include "DateTimeText.h"

#include <QDateTime>
#include <QString>

// The announcement guides that Register turns into pairs of write and end entries.
enum class Guide { Full1st, Full2nd, Semi1st };

// The text that follows the announced time in a guide's comment.
QString guideSuffix(Guide guide, bool starRoom);

// The two entries of one guide: the write entry at W = S - (G + L) minutes with the comment that
// names A = S - G minutes, and the end entry at W + 2 minutes.
struct GuideEntries {
    QString writeDateTime;
    QString endDateTime;
    QString comment;
};

// `start` is a plain wall-clock value (as DateTimeText::read gives it), so the minute arithmetic
// crosses midnight, month and year ends and never a daylight-saving shift. Throws AppError when
// a time falls outside the years a date-time text can hold.
GuideEntries makeGuideEntries(const QDateTime &start, int leadMinutes, int guideMinutes, const QString &suffix,
                              const Separators &separators);
