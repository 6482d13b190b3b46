// The browser gets the URL as exactly one argument, whatever it holds.
#include "CommandLineQuoting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

namespace {

// Splits the command line the way the browser's C run-time does.
QStringList split(const QString &commandLine)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(reinterpret_cast<const wchar_t *>(commandLine.utf16()), &count);
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QString::fromWCharArray(arguments[i]);
    LocalFree(arguments);
    return result;
}

class CommandLineQuotingTest : public testing::TestWithParam<const char16_t *> {};

TEST_P(CommandLineQuotingTest, theArgumentArrivesWhole)
{
    const QString argument = QString::fromUtf16(GetParam());
    const QStringList arguments = split(QStringLiteral("browser.exe ") + CommandLineQuoting::quoteArgument(argument));
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments.at(1), argument);
}

INSTANTIATE_TEST_SUITE_P(Texts, CommandLineQuotingTest,
                         testing::Values(u"https://example.com/room?room_id=1", u"", u"two words",
                                         u"https://例え.jp/ルーム?名前=まもなく 19:00 です", u"a\"quote", u"ends\\",
                                         u"ends with blank\\", u"\\\\server\\share\\", u"back\\\\\"slash", u"\ttab"));

} // namespace
