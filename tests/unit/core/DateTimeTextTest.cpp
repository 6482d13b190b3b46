#include "DateTimeText.h"
#include "LocaleSeparators.h"

#include <gtest/gtest.h>

namespace {

const QDateTime sample(QDate(2021, 11, 3), QTime(8, 4, 59));

TEST(DateTimeText, formatsZeroPaddedWithTheGivenSeparators)
{
    EXPECT_EQ(DateTimeText::format(sample, {}), "2021/11/03 08:04");
    EXPECT_EQ(DateTimeText::format(sample, {".", "."}), "2021.11.03 08.04");
    EXPECT_EQ(DateTimeText::format(sample, {"", ""}), "20211103 0804");
    EXPECT_EQ(DateTimeText::format(QDateTime(QDate(987, 1, 2), QTime(23, 0)), {}), "0987/01/02 23:00");
    EXPECT_EQ(DateTimeText::formatHourMinute(sample.time(), {}), "08:04");
    EXPECT_EQ(DateTimeText::formatClock(sample.time(), {"-", "."}), "08.04.59");
}

TEST(DateTimeText, textsOfOneLayoutCompareInTimeOrder)
{
    const QString earlier = DateTimeText::format(QDateTime(QDate(2021, 9, 30), QTime(23, 59)), {});
    const QString later = DateTimeText::format(QDateTime(QDate(2021, 10, 1), QTime(0, 0)), {});
    EXPECT_LT(DateTimeText::compareOrdinal(earlier, later), 0);
    EXPECT_LT(DateTimeText::compareOrdinal(QString(), earlier), 0);
    EXPECT_EQ(DateTimeText::compareOrdinal(earlier, earlier), 0);
}

struct ParseCase {
    const char *text;
    Separators separators;
    QDateTime expected; // invalid when the text must not read
};

class DateTimeTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeTextParse, readsYearMonthDayWhateverTheLocaleOrder)
{
    const ParseCase &c = GetParam();
    const std::optional<QDateTime> result = DateTimeText::parse(QString::fromUtf8(c.text), c.separators);
    if (!c.expected.isValid()) {
        EXPECT_FALSE(result.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(result.has_value()) << c.text;
    EXPECT_EQ(result->date(), c.expected.date());
    EXPECT_EQ(result->time(), c.expected.time());
}

const QDateTime nov25(QDate(2021, 11, 25), QTime(18, 13));

INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeTextParse,
    testing::Values(ParseCase{"2021/11/25 18:13", {}, nov25}, ParseCase{"2021.11.25 18:13", {".", ":"}, nov25},
                    ParseCase{"20211125 1813", {"", ""}, nov25}, ParseCase{"2021/11/25 18:13:00", {}, nov25},
                    ParseCase{"2021/1/5 8:03", {}, QDateTime(QDate(2021, 1, 5), QTime(8, 3))}, ParseCase{"", {}, {}},
                    ParseCase{"2021/11/25", {}, {}}, ParseCase{"2021/02/30 10:00", {}, {}},
                    ParseCase{"2021/11/25 24:00", {}, {}}, ParseCase{"11/25/2021 18:13", {}, {}},
                    ParseCase{"2021-11-25 18:13", {}, {}}, ParseCase{"2021/11/25 18:1x", {}, {}}));

TEST(LocaleSeparators, takesTheFirstSeparatorOfTheShortFormats)
{
    using namespace LocaleSeparators;
    EXPECT_EQ(dateSeparatorFromFormat("yyyy/MM/dd"), "/");
    EXPECT_EQ(dateSeparatorFromFormat("M/d/yy"), "/");
    EXPECT_EQ(dateSeparatorFromFormat("dd.MM.yy"), ".");
    EXPECT_EQ(dateSeparatorFromFormat("yyyy-MM-dd"), "-");
    EXPECT_EQ(dateSeparatorFromFormat("d MMM yyyy"), "/"); // blanks only: no separator
    EXPECT_EQ(dateSeparatorFromFormat("'Day:' d.M"), ".");
    EXPECT_EQ(timeSeparatorFromFormat("HH:mm"), ":");
    EXPECT_EQ(timeSeparatorFromFormat("H.mm"), ".");
    EXPECT_EQ(timeSeparatorFromFormat("h:mm AP"), ":");
    EXPECT_EQ(timeSeparatorFromFormat("HHmm"), ":");
}

} // namespace
