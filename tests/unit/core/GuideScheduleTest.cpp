#include "GuideSchedule.h"
#include "AppError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

struct GuideCase {
    const char *name;
    QDateTime start;
    int lead;
    int guide;
    Guide kind;
    Separators separators;
    const char *write;
    const char *end;
    const char *comment;
};

class GuideEntriesTest : public testing::TestWithParam<GuideCase> {};

TEST_P(GuideEntriesTest, writesLeadMinutesBeforeTheAnnouncedTimeAndEndsTwoMinutesLater)
{
    const GuideCase &c = GetParam();
    const GuideEntries entries = makeGuideEntries(c.start, c.lead, c.guide, guideSuffix(c.kind, true), c.separators);
    EXPECT_EQ(entries.writeDateTime, QString::fromUtf8(c.write));
    EXPECT_EQ(entries.endDateTime, QString::fromUtf8(c.end));
    EXPECT_EQ(entries.comment, QString::fromUtf8(c.comment));
}

const QDateTime streamStart = at(2021, 11, 25, 20, 0);

INSTANTIATE_TEST_SUITE_P(Cases, GuideEntriesTest,
                         testing::Values(GuideCase{"firstFullOfTheExample",
                                                   streamStart,
                                                   2,
                                                   105,
                                                   Guide::Full1st,
                                                   {},
                                                   "2021/11/25 18:13",
                                                   "2021/11/25 18:15",
                                                   "まもなく 18:15 です。回収をお願いします"},
                                         GuideCase{"secondFullOfTheExample",
                                                   streamStart,
                                                   2,
                                                   45,
                                                   Guide::Full2nd,
                                                   {},
                                                   "2021/11/25 19:13",
                                                   "2021/11/25 19:15",
                                                   "まもなく 19:15 です。捨て星をお願いします"},
                                         GuideCase{"semi",
                                                   streamStart,
                                                   2,
                                                   55,
                                                   Guide::Semi1st,
                                                   {},
                                                   "2021/11/25 19:03",
                                                   "2021/11/25 19:05",
                                                   "まもなく 19:05 です。90回収をお願いします"},
                                         GuideCase{"writeBeforeMidnightEndAfter",
                                                   at(2021, 11, 26, 0, 3),
                                                   1,
                                                   3,
                                                   Guide::Full1st,
                                                   {},
                                                   "2021/11/25 23:59",
                                                   "2021/11/26 00:01",
                                                   "まもなく 00:00 です。回収をお願いします"},
                                         GuideCase{"announcedTheDayBefore",
                                                   at(2021, 11, 26, 0, 3),
                                                   2,
                                                   5,
                                                   Guide::Full1st,
                                                   {},
                                                   "2021/11/25 23:56",
                                                   "2021/11/25 23:58",
                                                   "まもなく 23:58 です。回収をお願いします"},
                                         GuideCase{"yearEnd",
                                                   at(2022, 1, 1, 0, 30),
                                                   2,
                                                   45,
                                                   Guide::Full1st,
                                                   {},
                                                   "2021/12/31 23:43",
                                                   "2021/12/31 23:45",
                                                   "まもなく 23:45 です。回収をお願いします"},
                                         GuideCase{"leapDay",
                                                   at(2024, 3, 1, 0, 10),
                                                   2,
                                                   20,
                                                   Guide::Full1st,
                                                   {},
                                                   "2024/02/29 23:48",
                                                   "2024/02/29 23:50",
                                                   "まもなく 23:50 です。回収をお願いします"},
                                         GuideCase{"zeroMinutesAnnounceTheStart",
                                                   streamStart,
                                                   0,
                                                   0,
                                                   Guide::Full1st,
                                                   {},
                                                   "2021/11/25 20:00",
                                                   "2021/11/25 20:02",
                                                   "まもなく 20:00 です。回収をお願いします"},
                                         GuideCase{"negativeMinutesMoveLater",
                                                   at(2021, 12, 31, 23, 55),
                                                   -3,
                                                   -10,
                                                   Guide::Full1st,
                                                   {},
                                                   "2022/01/01 00:08",
                                                   "2022/01/01 00:10",
                                                   "まもなく 00:05 です。回収をお願いします"},
                                         GuideCase{"otherSeparators",
                                                   streamStart,
                                                   2,
                                                   105,
                                                   Guide::Full1st,
                                                   {".", "."},
                                                   "2021.11.25 18.13",
                                                   "2021.11.25 18.15",
                                                   "まもなく 18.15 です。回収をお願いします"}),
                         [](const testing::TestParamInfo<GuideCase> &info) { return std::string(info.param.name); });

TEST(GuideEntries, minutesAddUpWithoutOverflowAndTimesOutsideFourDigitYearsAreRefused)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // G + L = -1: one minute after the start, although the sum overflows 32 bits on the way.
    EXPECT_EQ(makeGuideEntries(streamStart, most, least, QString(), {}).writeDateTime, "2021/11/25 20:01");
    try {
        makeGuideEntries(streamStart, most, most, QString(), {});
        FAIL() << "a write time about 8000 years back was accepted";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("4294967294 分前の日時は扱える範囲の外です"));
    }
}

TEST(ReadDateTimeText, givesTheWallClockMinuteOrTheDateError)
{
    const QDateTime value = DateTimeText::read(QStringLiteral("2021.03.28 02:30"), {".", ":"});
    EXPECT_EQ(value, at(2021, 3, 28, 2, 30));
    EXPECT_EQ(value.timeSpec(), Qt::UTC);
    for (const QString &text : {QString(), QStringLiteral("11/25/2021 18:13"), QStringLiteral("2021/02/29 10:00")}) {
        try {
            DateTimeText::read(text, {});
            ADD_FAILURE() << text.toStdString();
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("'%1' は日付または時刻ではありません").arg(text));
        }
    }
}

TEST(GuideSuffix, secondFullGuideFollowsTheRoomKind)
{
    EXPECT_EQ(guideSuffix(Guide::Full1st, false), QStringLiteral(" です。回収をお願いします"));
    EXPECT_EQ(guideSuffix(Guide::Full2nd, true), QStringLiteral(" です。捨て星をお願いします"));
    EXPECT_EQ(guideSuffix(Guide::Full2nd, false), QStringLiteral(" です。捨て種をお願いします"));
    EXPECT_EQ(guideSuffix(Guide::Semi1st, true), QStringLiteral(" です。90回収をお願いします"));
}

} // namespace
