// The files as the Windows version keeps them: schedule, history and settings in the ANSI code
// page (932 here, as on a Japanese Windows), UTF-8 with its mark where the code page cannot hold
// a character, and no text ever lost.
#include "AnsiCodePage.h"
#include "AppError.h"
#include "FileReplacement.h"
#include "HistoryFile.h"
#include "IniFile.h"
#include "ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray cp932(const char *utf8)
{
    return AnsiCodePage::encode(QString::fromUtf8(utf8)).value_or(QByteArray("not in CP932"));
}

class AnsiFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (AnsiCodePage::number() != 932)
            GTEST_SKIP() << "needs the Japanese ANSI code page (run with LC_ALL=ja_JP.UTF-8 under Wine)";
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const char *name) const { return QDir::toNativeSeparators(dir.filePath(QString::fromUtf8(name))); }

    QByteArray bytes(const char *name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void write(const char *name, const QByteArray &content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
};

TEST_F(AnsiFilesTest, schedule_isSavedInTheCodePage_andReadBack)
{
    const QList<ScheduleRecord> records{{QStringLiteral("2021/11/23 18:24"), QStringLiteral("書込"),
                                         QStringLiteral("まもなく 19:00 です。回収をお願いします"),
                                         QStringLiteral("https://例え.jp/room")}};
    ScheduleFile::save(path("a.lst"), records);
    EXPECT_EQ(bytes("a.lst"),
              cp932("2021/11/23 18:24\t書込\tまもなく 19:00 です。回収をお願いします\thttps://例え.jp/room\r\n"));
    const QList<ScheduleRecord> back = ScheduleFile::load(path("a.lst"));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].comment, records[0].comment);
    EXPECT_EQ(back[0].url, records[0].url);
}

TEST_F(AnsiFilesTest, aCharacterTheCodePageLacks_makesTheFileUtf8WithItsMark_andNothingIsLost)
{
    const QString comment = QStringLiteral("絵文字 😀 と ① と 髙");
    ScheduleFile::save(path("a.lst"),
                       QList<ScheduleRecord>{
                           {QStringLiteral("2021/11/23 18:24"), QStringLiteral("書込"), comment, QStringLiteral("u")}});
    EXPECT_EQ(bytes("a.lst"),
              "\xEF\xBB\xBF" + QStringLiteral("2021/11/23 18:24\t書込\t%1\tu\r\n").arg(comment).toUtf8());
    EXPECT_EQ(ScheduleFile::load(path("a.lst")).value(0).comment, comment);

    HistoryFile::save(path("a.Text"), {comment, QStringLiteral("普通の文")}, TextEncoding::Ansi);
    const TextLines history = HistoryFile::load(path("a.Text"));
    EXPECT_EQ(history.lines, QStringList({comment, QStringLiteral("普通の文")}));
    EXPECT_EQ(history.encoding, TextEncoding::Utf8Bom); // and so it stays, as a file with a mark does
}

TEST_F(AnsiFilesTest, filesOfTheWindowsVersion_andOfTheLinuxVersion_areRead)
{
    write("ansi.Text", cp932("まもなく\r\n回収\r\n"));
    const TextLines ansi = HistoryFile::load(path("ansi.Text"));
    EXPECT_EQ(ansi.lines, QStringList({QStringLiteral("まもなく"), QStringLiteral("回収")}));
    EXPECT_EQ(ansi.encoding, TextEncoding::Ansi);
    HistoryFile::save(path("ansi.Text"), ansi.lines, ansi.encoding);
    EXPECT_EQ(bytes("ansi.Text"), cp932("まもなく\r\n回収\r\n"));

    // The Linux version writes UTF-8 without a mark; the next save writes the code page.
    write("linux.lst", QStringLiteral("2021/11/23 18:24\t終了\t\t\r\n").toUtf8());
    const QList<ScheduleRecord> records = ScheduleFile::load(path("linux.lst"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].command, QStringLiteral("終了"));
    ScheduleFile::save(path("linux.lst"), records);
    EXPECT_EQ(bytes("linux.lst"), cp932("2021/11/23 18:24\t終了\t\t\r\n"));
}

TEST_F(AnsiFilesTest, settings_areReadAndWrittenInTheCodePage)
{
    write("a.INI", cp932("[Cmd]\r\nURL=https://例え.jp/ルーム\r\n"));
    IniFile ini(path("a.INI"));
    EXPECT_EQ(ini.readString(QStringLiteral("Cmd"), QStringLiteral("URL"), QString()),
              QStringLiteral("https://例え.jp/ルーム"));
    ini.writeString(QStringLiteral("Cmd"), QStringLiteral("Chrome"),
                    QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"));
    ini.commit();
    EXPECT_EQ(bytes("a.INI"),
              cp932("[Cmd]\r\nURL=https://例え.jp/ルーム\r\n"
                    "Chrome=C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe\r\n"));
}

TEST_F(AnsiFilesTest, aSave_replacesTheFileWhole_andLeavesNoTemporaryFile)
{
    write("a.lst", QByteArray(1000, 'x'));
    EXPECT_EQ(FileReplacement::replace(path("a.lst"), "new"), QString());
    EXPECT_EQ(bytes("a.lst"), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList(QStringLiteral("a.lst")));
}

TEST_F(AnsiFilesTest, failures_showThePathTheWindowsWay)
{
    try {
        ScheduleFile::save(path("missing\\a.lst"), {});
        FAIL() << "saved into a missing folder";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("ファイル \"%1\" を作成できません。").arg(path("missing\\a.lst"))))
            << error.message().toStdString();
    }
}

} // namespace
