// When the runner announces and carries out the first entry, without a window.
#include "RunnerDecision.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2021, 11, 25), QTime(hour, minute, second));
}

struct TickCase {
    const char *name;
    QString command;
    QString dateTime;
    int timingSeconds;
    QDateTime now;
    TickStep expected;
};

class DecideTick : public testing::TestWithParam<TickCase> {};

TEST_P(DecideTick, followsTheEntrysMinuteAndTheTimingSeconds)
{
    const TickCase &c = GetParam();
    EXPECT_EQ(decideTick(c.now, c.dateTime, c.command, c.timingSeconds, {}), c.expected);
}

const QString write = QStringLiteral("書込");
const QString end = QStringLiteral("終了");
const QString entry = QStringLiteral("2021/11/25 18:13");

INSTANTIATE_TEST_SUITE_P(
    Rows, DecideTick,
    testing::Values(
        // N = 20: announced on the first second of the minute before, carried out on its own.
        TickCase{"write20_justBeforeNotice", write, entry, 20, at(18, 11, 59), TickStep::Waiting},
        TickCase{"write20_notice", write, entry, 20, at(18, 12, 0), TickStep::Announce},
        TickCase{"write20_justBeforeDue", write, entry, 20, at(18, 12, 59), TickStep::Announce},
        TickCase{"write20_due", write, entry, 20, at(18, 13, 0), TickStep::CarryOut},
        // N = 30: ten seconds earlier.
        TickCase{"write30_justBeforeNotice", write, entry, 30, at(18, 11, 49), TickStep::Waiting},
        TickCase{"write30_notice", write, entry, 30, at(18, 11, 50), TickStep::Announce},
        TickCase{"write30_justBeforeDue", write, entry, 30, at(18, 12, 49), TickStep::Announce},
        TickCase{"write30_due", write, entry, 30, at(18, 12, 50), TickStep::CarryOut},
        // N = 5: fifteen seconds later.
        TickCase{"write5_justBeforeNotice", write, entry, 5, at(18, 12, 14), TickStep::Waiting},
        TickCase{"write5_notice", write, entry, 5, at(18, 12, 15), TickStep::Announce},
        TickCase{"write5_justBeforeDue", write, entry, 5, at(18, 13, 14), TickStep::Announce},
        TickCase{"write5_due", write, entry, 5, at(18, 13, 15), TickStep::CarryOut},
        // End entries follow their minute; the timing seconds play no part.
        TickCase{"end_justBeforeNotice", end, "2021/11/25 18:15", 90, at(18, 13, 59), TickStep::Waiting},
        TickCase{"end_notice", end, "2021/11/25 18:15", 90, at(18, 14, 0), TickStep::Announce},
        TickCase{"end_due", end, "2021/11/25 18:15", 90, at(18, 15, 0), TickStep::CarryOut},
        // A write entry reached more than five minutes after its moment is missed; an end entry
        // is carried out however late. Entries queued in one minute stay well inside the bound.
        TickCase{"write20_fiveMinutesLate", write, entry, 20, at(18, 18, 0), TickStep::CarryOut},
        TickCase{"write20_moreThanFiveMinutesLate", write, entry, 20, at(18, 18, 1), TickStep::Missed},
        TickCase{"write30_fiveMinutesLate", write, entry, 30, at(18, 17, 50), TickStep::CarryOut},
        TickCase{"write30_moreThanFiveMinutesLate", write, entry, 30, at(18, 17, 51), TickStep::Missed},
        TickCase{"write_thirdOfABurstInOneMinute", write, entry, 20, at(18, 14, 3), TickStep::CarryOut},
        TickCase{"write_afterTheMachineSlept", write, "2021/11/25 18:15", 20, at(21, 0, 0), TickStep::Missed},
        TickCase{"write_nextDay", write, "2021/11/24 23:59", 20, at(0, 4, 1), TickStep::Missed},
        TickCase{"write_textOfOtherSeparators", write, "2021-11-25 18:13", 20, at(18, 13, 0), TickStep::Missed},
        TickCase{"end_afterTheMachineSlept", end, "2021/11/25 18:15", 20, at(21, 0, 0), TickStep::CarryOut},
        // Minute, hour and day boundaries compare as times.
        TickCase{"end_acrossMidnight", end, "2021/11/26 00:00", 20, at(23, 59, 0), TickStep::Announce},
        TickCase{"write_acrossTheHour", write, "2021/11/25 19:00", 20, at(18, 59, 0), TickStep::Announce},
        // An unknown command is never reached, however late; a text before every date is.
        TickCase{"unknown_late", "wait", entry, 20, at(23, 0, 0), TickStep::Waiting},
        TickCase{"unknown_emptyText", "wait", "", 20, at(18, 0, 0), TickStep::CarryOut}),
    [](const testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });

TEST(NoticeText, namesWhatIsAboutToHappen)
{
    EXPECT_EQ(noticeText(write), QStringLiteral("まもなくファンルームに書き込みます。"));
    EXPECT_EQ(noticeText(end), QStringLiteral("まもなくブラウザが終了します。"));
    EXPECT_TRUE(noticeText(QStringLiteral("wait")).isEmpty());
}

} // namespace
