#include "ScheduleRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(SingleLineField, turnsEachBreakAndTabIntoOneBlank)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {"plain", "plain"}, {"a\r\nb", "a b"},    {"a\rb", "a b"}, {"a\nb", "a b"}, {"a\tb", "a b"},
        {"a\n\rb", "a  b"}, {"a\r\r\nb", "a  b"}, {"\r\n", " "},   {"\t\t", "  "},  {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toSingleLineField(c.text), c.expected) << c.text.toStdString();
}

} // namespace
