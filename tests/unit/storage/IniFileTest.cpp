#include "IniFile.h"
#include "AppError.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <climits>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Kind { Text, Integer, Boolean };

struct ReadCase {
    const char *name;
    QByteArray file;
    Kind kind;
    QString defaultValue; // for integers and booleans their decimal text
    QString expected;
};

QString readAs(const IniFile &ini, Kind kind, const QString &section, const QString &key, const QString &defaultValue)
{
    switch (kind) {
    case Kind::Text:
        return ini.readString(section, key, defaultValue);
    case Kind::Integer:
        return QString::number(ini.readInteger(section, key, defaultValue.toInt()));
    case Kind::Boolean:
        return ini.readBool(section, key, defaultValue == "1") ? "1" : "0";
    }
    return {};
}

class IniRead : public testing::TestWithParam<ReadCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(IniRead, givesValueOrDefault)
{
    const QString path = m_dir.filePath("a.INI");
    writeBytes(path, GetParam().file);
    const IniFile ini(path);
    EXPECT_EQ(readAs(ini, GetParam().kind, "Form", "Top", GetParam().defaultValue), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(ReadCase{"emptyText_isEmpty", "[Form]\r\nTop=\r\n", Kind::Text, "105", ""},
                    ReadCase{"emptyInteger_isDefault", "[Form]\r\nTop=\r\n", Kind::Integer, "7", "7"},
                    ReadCase{"emptyBoolean_isDefaultTrue", "[Form]\r\nTop=\r\n", Kind::Boolean, "1", "1"},
                    ReadCase{"missingKey_isDefault", "[Form]\r\nLeft=3\r\n", Kind::Text, "dflt", "dflt"},
                    ReadCase{"keyInOtherSection_isDefault", "[Cmd]\r\nTop=3\r\n[Form]\r\n", Kind::Integer, "0", "0"},
                    ReadCase{"keyBeforeAnySection_isDefault", "Top=3\r\n[Form]\r\n", Kind::Integer, "0", "0"},
                    ReadCase{"commentLine_isIgnored", "[Form]\r\n;Top=9\r\n", Kind::Integer, "0", "0"},
                    ReadCase{"namesIgnoreCase", "[fORM]\r\ntop=5\r\n", Kind::Integer, "0", "5"},
                    ReadCase{"firstOfTwoKeys", "[Form]\r\nTop=1\r\nTop=2\r\n", Kind::Integer, "0", "1"},
                    ReadCase{"secondSectionOfTheName_isNotSearched", "[Form]\r\nLeft=1\r\n[Form]\r\nTop=500\r\n",
                             Kind::Integer, "0", "0"},
                    ReadCase{"firstSectionOfTheName_isSearched", "[Form]\r\nTop=3\r\n[Form]\r\nTop=500\r\n",
                             Kind::Integer, "0", "3"},
                    ReadCase{"sectionNameEndsAtFirstBracket", "[Form]x]\r\nTop=7\r\n", Kind::Integer, "0", "7"},
                    ReadCase{"bracketInsideName_endsIt", "[Fo]rm]\r\nTop=7\r\n", Kind::Integer, "0", "0"},
                    ReadCase{"blanksAroundNamesAndValue", "  [ Form ]  \r\n\t Top \t=  a b \t\r\n", Kind::Text, "",
                             "a b"},
                    ReadCase{"doubleQuotes_unwrapped", "[Form]\r\nTop=\"  a \"\r\n", Kind::Text, "", "  a "},
                    ReadCase{"singleQuotes_unwrapped", "[Form]\r\nTop='x'\r\n", Kind::Text, "", "x"},
                    ReadCase{"unmatchedQuotes_kept", "[Form]\r\nTop=\"x'\r\n", Kind::Text, "", "\"x'"},
                    ReadCase{"loneQuote_kept", "[Form]\r\nTop=\"\r\n", Kind::Text, "", "\""},
                    ReadCase{"equalsInValue_kept", "[Form]\r\nTop=a=b\r\n", Kind::Text, "", "a=b"},
                    ReadCase{"hex", "[Form]\r\nTop=0x20\r\n", Kind::Integer, "0", "32"},
                    ReadCase{"hexUpperCase", "[Form]\r\nTop=0XfF\r\n", Kind::Integer, "0", "255"},
                    ReadCase{"hexAllOnes_isMinusOne", "[Form]\r\nTop=0xFFFFFFFF\r\n", Kind::Integer, "0", "-1"},
                    ReadCase{"hexOver32Bits_isDefault", "[Form]\r\nTop=0x100000000\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"bareHexPrefix_isDefault", "[Form]\r\nTop=0x\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"hexWithBadDigit_isDefault", "[Form]\r\nTop=0x1G\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"notANumber_isDefault", "[Form]\r\nTop=abc\r\n", Kind::Integer, "0", "0"},
                    ReadCase{"fraction_isDefault", "[Form]\r\nTop=1.5\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"plusSign", "[Form]\r\nTop=+12\r\n", Kind::Integer, "0", "12"},
                    ReadCase{"lowest", "[Form]\r\nTop=-2147483648\r\n", Kind::Integer, "0", "-2147483648"},
                    ReadCase{"overHighest_isDefault", "[Form]\r\nTop=2147483648\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"underLowest_isDefault", "[Form]\r\nTop=-2147483649\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"signOnly_isDefault", "[Form]\r\nTop=-\r\n", Kind::Integer, "4", "4"},
                    ReadCase{"booleanZero_isFalse", "[Form]\r\nTop=0\r\n", Kind::Boolean, "1", "0"},
                    ReadCase{"booleanTwo_isTrue", "[Form]\r\nTop=2\r\n", Kind::Boolean, "0", "1"},
                    ReadCase{"booleanYes_isDefaultTrue", "[Form]\r\nTop=yes\r\n", Kind::Boolean, "1", "1"},
                    ReadCase{"booleanYes_isDefaultFalse", "[Form]\r\nTop=yes\r\n", Kind::Boolean, "0", "0"},
                    ReadCase{"lfAndUtf8Mark", "\xEF\xBB\xBF[Form]\nTop=\xE6\x97\xA5\n", Kind::Text, "", u"日"_s},
                    ReadCase{"cp932WithoutMark", "[Form]\r\nTop=\x93\xFA\x96\x7B\r\n", Kind::Text, "", u"日本"_s},
                    ReadCase{"undecodableFile_givesDefault", "[Form]\r\nTop=5\x81\x7F\r\n", Kind::Text, "d", "d"},
                    ReadCase{"utf16LeMark",
                             QByteArray("\xFF\xFE[\0F\0o\0r\0m\0]\0\r\0T\0o\0p\0=\0"
                                        "9\0",
                                        26),
                             Kind::Text, "", "9"}),
    [](const auto &info) { return std::string(info.param.name); });

class IniFileTest : public testing::Test {
protected:
    QString path(const QString &name = u"a.INI"_s) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, longValue_isCutTo2047)
{
    const QByteArray value = QByteArray(2047, 'a') + QByteArray(1000, 'b');
    writeBytes(path(), "[Cmd]\r\nURL=" + value + "\r\n");
    EXPECT_EQ(IniFile(path()).readString("Cmd", "URL", ""), QString(2047, u'a'));
}

TEST_F(IniFileTest, missingFile_givesDefaultsAndIsNotCreated)
{
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("Cmd", "URL", "u"), "u");
    EXPECT_EQ(ini.readInteger("Form", "Top", 0), 0);
    EXPECT_TRUE(ini.readBool("Kind", "Star", true));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, writesReadBack)
{
    IniFile ini(path());
    ini.writeInteger("Form", "Top", -1200);
    ini.writeInteger("Form", "Left", INT_MIN);
    ini.writeString("Cmd", "URL", u"https://例.jp/room/fan_club?room_id="_s);
    ini.writeBool("Kind", "Star", false);
    ini.commit();

    EXPECT_EQ(readBytes(path()),
              QByteArray("[Form]\r\nTop=-1200\r\nLeft=-2147483648\r\n"
                         "[Cmd]\r\nURL=https://例.jp/room/fan_club?room_id=\r\n"
                         "[Kind]\r\nStar=0\r\n"));
    const IniFile back(path());
    EXPECT_EQ(back.readInteger("Form", "Top", 0), -1200);
    EXPECT_EQ(back.readInteger("Form", "Left", 0), INT_MIN);
    EXPECT_EQ(back.readString("Cmd", "URL", ""), u"https://例.jp/room/fan_club?room_id="_s);
    EXPECT_FALSE(back.readBool("Kind", "Star", true));
}

TEST_F(IniFileTest, write_keepsEveryOtherLine)
{
    writeBytes(path(),
               "\xEF\xBB\xBF; my settings\n"
               "[form]\n"
               "  TOP = 5\n"
               "Other=keep me\n"
               "\n"
               "[Mine]\n"
               "Key=\"quoted\"\n"
               "[Form]\n"
               "Width=9");
    IniFile ini(path());
    ini.writeInteger("Form", "Top", 32);
    ini.writeInteger("Form", "Left", 7);
    ini.writeBool("Kind", "Star", true);
    ini.writeString("FAN", "WRT", "20");
    ini.commit();

    // The key keeps its place and spelling; a new key goes to the end of the first such section.
    EXPECT_EQ(readBytes(path()),
              QByteArray("; my settings\r\n"
                         "[form]\r\n"
                         "TOP=32\r\n"
                         "Other=keep me\r\n"
                         "Left=7\r\n"
                         "\r\n"
                         "[Mine]\r\n"
                         "Key=\"quoted\"\r\n"
                         "[Form]\r\n"
                         "Width=9\r\n"
                         "[Kind]\r\n"
                         "Star=1\r\n"
                         "[FAN]\r\n"
                         "WRT=20\r\n"));
}

TEST_F(IniFileTest, write_goesToTheFirstSectionOfTheName)
{
    writeBytes(path(), "[Form]\r\nLeft=1\r\n[Form]\r\nTop=500\r\n");
    IniFile ini(path());
    ini.writeInteger("Form", "Top", 9);
    ini.commit();
    EXPECT_EQ(readBytes(path()), QByteArray("[Form]\r\nLeft=1\r\nTop=9\r\n[Form]\r\nTop=500\r\n"));
}

TEST_F(IniFileTest, cp932File_isReadAndSavedAsUtf8)
{
    // [Cmd] URL=https://例え.jp/ルーム in the Windows code page
    writeBytes(path(), "[Cmd]\r\nURL=https://\x97\xE1\x82\xA6.jp/\x83\x8B\x81\x5B\x83\x80\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Cmd", "URL", ""), u"https://例え.jp/ルーム"_s);
    ini.writeString("FAN", "WRT", "20");
    ini.commit();
    EXPECT_EQ(readBytes(path()), u"[Cmd]\r\nURL=https://例え.jp/ルーム\r\n[FAN]\r\nWRT=20\r\n"_s.toUtf8());
}

TEST_F(IniFileTest, undecodableFile_isReportedAndNotOverwritten)
{
    const QByteArray garbage("[Form]\r\nTop=\x81\x7F\xFF\r\n");
    writeBytes(path(), garbage);
    IniFile ini(path());
    EXPECT_FALSE(ini.unreadableReason().isEmpty());
    ini.writeInteger("Form", "Top", 1);
    EXPECT_THROW(ini.commit(), AppError);
    EXPECT_EQ(readBytes(path()), garbage);
}

TEST_F(IniFileTest, lineBreakInValue_cannotAddKeys)
{
    IniFile ini(path());
    ini.writeString("Cmd", "URL", "a\r\n[Form]\nTop=99\rb");
    ini.commit();
    const IniFile back(path());
    EXPECT_EQ(back.readString("Cmd", "URL", ""), "a [Form] Top=99 b");
    EXPECT_EQ(back.readInteger("Form", "Top", 0), 0);
}

TEST_F(IniFileTest, commitFailure_namesTheFile)
{
    writeBytes(path("file"), "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.INI"));
    for (const QString &target : {path("file/a.INI"), path("missing/a.INI"), path("folder.INI")}) {
        IniFile ini(target);
        ini.writeInteger("Form", "Top", 1);
        try {
            ini.commit();
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), target + u" に書き込めません"_s);
        }
    }
}

#ifdef Q_OS_UNIX
TEST_F(IniFileTest, failedCommit_keepsEarlierFileWhole)
{
    const QByteArray earlier = "[Form]\r\nTop=5\r\n";
    writeBytes(path(), earlier);
    IniFile ini(path());
    ini.writeString("Cmd", "URL", QString(2000, u'u'));
    {
        FileSizeLimit limit(1024);
        EXPECT_THROW(ini.commit(), AppError);
    }
    EXPECT_EQ(readBytes(path()), earlier);
}

// Opening a FIFO would wait for a writer at every start.
TEST_F(IniFileTest, fifoAtTheName_isReportedWithoutWaiting)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path()), 0600), 0);
    const IniFile ini(path());
    EXPECT_FALSE(ini.unreadableReason().isEmpty());
}

TEST_F(IniFileTest, unreadableFile_isNotOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root";
    const QByteArray earlier = "[Other]\r\nKeep=1\r\n";
    writeBytes(path(), earlier);
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    IniFile ini(path());
    ini.writeInteger("Form", "Top", 1);
    EXPECT_THROW(ini.commit(), AppError);
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readBytes(path()), earlier);
}
#endif

} // namespace
