#include "ScheduleFile.h"
#include "AppError.h"
#include "RecoveryCopy.h"
#include "RegularFile.h"
#include "StorageTestSupport.h"
#include "TextLineFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

void PrintTo(const ScheduleRecord &record, std::ostream *out)
{
    *out << '{';
    PrintTo(QStringList{record.dateTime, record.command, record.comment, record.url}, out);
    *out << '}';
}

namespace {

struct ParseCase {
    const char *name;
    QString line;
    ScheduleRecord record;
};

class ScheduleParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ScheduleParse, splitsAtEveryTab)
{
    EXPECT_EQ(ScheduleFile::parse({GetParam().line}), QList<ScheduleRecord>{GetParam().record});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleParse,
    testing::Values(ParseCase{"fourFields",
                              u"2021/11/23 18:24\t書込\tまもなく\thttps://r/"_s,
                              {"2021/11/23 18:24", u"書込"_s, u"まもなく"_s, "https://r/"}},
                    ParseCase{
                        "twoFields_restEmpty", u"2021/11/23 18:24\t終了"_s, {"2021/11/23 18:24", u"終了"_s, "", ""}},
                    ParseCase{"fiveFields_keepsFour", "d\tc\tm\tu\tPUSH\tmore", {"d", "c", "m", "u"}},
                    ParseCase{"emptyLine_allEmpty", "", {"", "", "", ""}},
                    ParseCase{"tabsOnly_allEmpty", "\t\t\t", {"", "", "", ""}},
                    ParseCase{"emptyMiddleField", "d\t\tm\tu", {"d", "", "m", "u"}},
                    ParseCase{"quotesKept", "d\tc\t\"a\" \"b\tu\"", {"d", "c", "\"a\" \"b", "u\""}},
                    ParseCase{"blanksKept", " d \tc\t   \t u ", {" d ", "c", "   ", " u "}}),
    [](const auto &info) { return std::string(info.param.name); });

class ScheduleFileTest : public testing::Test {
protected:
    QString path(const QString &name = u"a.lst"_s) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ScheduleFileTest, save_joinsFourFieldsWithTabs)
{
    ScheduleFile::save(path(), {{"d", "c", "", "u"}, {"", "", "", ""}});
    EXPECT_EQ(readBytes(path()), "d\tc\t\tu\r\n\t\t\t\r\n");
}

TEST_F(ScheduleFileTest, save_tabOrLineBreakInField_cannotShiftOrSplitTheLine)
{
    ScheduleFile::save(path(), {{"d", "c", "a\tb\r\nc", "u\n"}});
    EXPECT_EQ(readBytes(path()), "d\tc\ta b c\tu \r\n");
}

TEST_F(ScheduleFileTest, saveThenLoad_givesBackEveryRecord)
{
    const QList<ScheduleRecord> records{
        {"2021/11/23 18:24", u"書込"_s, u"まもなく 19:00 です。回収をお願いします"_s,
         "https://r/room/fan_club?room_id=1"},
        {"2021/11/23 18:26", u"終了"_s, "", "https://r/room/fan_club?room_id=1"},
        {"2021/11/23 18:30", u"書込"_s, "\"quoted\" and \"more\"", ""},
        {"2021/11/23 18:40", u"書込"_s, "   ", " x "},
    };
    ScheduleFile::save(path(), records);
    EXPECT_EQ(ScheduleFile::load(path()), records);
    EXPECT_TRUE(readBytes(path()).startsWith(u"2021/11/23 18:24\t書込\tまもなく"_s.toUtf8()));
    EXPECT_TRUE(readBytes(path()).endsWith("\t\"quoted\" and \"more\"\t\r\n2021/11/23 18:40\t書込\t   \t x \r\n"));
}

// A first field that starts with U+FEFF is not taken for a byte-order mark when read back.
TEST_F(ScheduleFileTest, firstFieldStartingWithByteOrderMark_comesBack)
{
    const QList<ScheduleRecord> records{{u"\uFEFF2021/11/23 18:24"_s, u"書込"_s, u"\uFEFFc"_s, "u"},
                                        {u"\uFEFF2021/11/23 18:26"_s, u"終了"_s, "", ""}};
    ScheduleFile::save(path(), records);
    EXPECT_TRUE(readBytes(path()).startsWith("\xEF\xBB\xBF\xEF\xBB\xBF"));
    EXPECT_EQ(ScheduleFile::load(path()), records);

    ScheduleList list([](const QString &a, const QString &b) { return QString::compare(a, b); });
    list.appendRecords(records);
    ScheduleFile::save(path(), list);
    EXPECT_EQ(ScheduleFile::load(path()), list.records());
}

TEST_F(ScheduleFileTest, emptyList_isEmptyFile)
{
    writeBytes(path(), "old\r\n");
    ScheduleFile::save(path(), {});
    EXPECT_EQ(QFileInfo(path()).size(), 0);
    EXPECT_TRUE(ScheduleFile::load(path()).isEmpty());
}

TEST_F(ScheduleFileTest, markedFile_isReadAndSavedWithoutMark)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    writeBytes(path(), "\xFF\xFE" + QByteArray(encoder.encode(u"d\t書込\tc\tu\r\n\r\ne\t終了"_s)));
    const QList<ScheduleRecord> records = ScheduleFile::load(path());
    ASSERT_EQ(records, (QList<ScheduleRecord>{{"d", u"書込"_s, "c", "u"}, {}, {"e", u"終了"_s, "", ""}}));
    ScheduleFile::save(path(), records);
    EXPECT_EQ(readBytes(path()), u"d\t書込\tc\tu\r\n\t\t\t\r\ne\t終了\t\t\r\n"_s.toUtf8());
}

TEST_F(ScheduleFileTest, cp932File_isReadAndSavedAsUtf8)
{
    // The Windows version's file: 書込 and 終了 entries with a Japanese comment, in CP932.
    writeBytes(path(),
               "2021/11/23 18:24\t\x8F\x91\x8D\x9E\t\x82\xDC\x82\xE0\x82\xC8\x82\xAD\tu\r\n"
               "2021/11/23 18:26\t\x8F\x49\x97\xB9\t\tu\r\n");
    const QList<ScheduleRecord> records = ScheduleFile::load(path());
    ASSERT_EQ(records,
              (QList<ScheduleRecord>{{"2021/11/23 18:24", u"書込"_s, u"まもなく"_s, "u"},
                                     {"2021/11/23 18:26", u"終了"_s, "", "u"}}));
    ScheduleFile::save(path(), records);
    EXPECT_EQ(readBytes(path()), u"2021/11/23 18:24\t書込\tまもなく\tu\r\n2021/11/23 18:26\t終了\t\tu\r\n"_s.toUtf8());
}

TEST_F(ScheduleFileTest, missingFile_givesNoRecords)
{
    EXPECT_TRUE(ScheduleFile::load(path()).isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ScheduleFileTest, unopenableFile_isReported)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("a.lst"));
    try {
        ScheduleFile::load(path());
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(u"ファイル "_s + path() + u" は開けません。 "_s));
    }
}

// The bytes the writer made when it joined each record's fields into a line, the lines into one
// text, and encoded that.
QByteArray referenceSaveBytes(const QList<ScheduleRecord> &records)
{
    QString text;
    for (const ScheduleRecord &record : records) {
        text += QStringList{toSingleLineField(record.dateTime), toSingleLineField(record.command),
                            toSingleLineField(record.comment), toSingleLineField(record.url)}
                    .join(u'\t')
            + u"\r\n"_s;
    }
    QStringEncoder encoder(QStringConverter::Utf8);
    return encoder.encode(text);
}

// Every kind of character the encoder treats apart, line breaks and TABs to fold, empty fields.
QList<ScheduleRecord> variedRecords(int count)
{
    const QString pieces[] = {
        u"まもなく 18:15 です。回収をお願いします"_s,
        u"https://www.kiravox.example/room/fan_club?room_id=1"_s,
        u"café ü"_s,
        u"😀 pair"_s,
        u"lone "_s + QChar(0xD800) + u" high"_s,
        QString(QChar(0xDC00)) + u" lone low"_s,
        QString(QChar(0xFEFF)) + u"mark first"_s,
        u"tab\there"_s,
        u"line\r\nbreak\rand\n"_s,
        u"\"quoted\" "_s,
        QString(QChar(0xD83D)),
        QString(),
        u"書込"_s,
        u"終了"_s,
    };
    std::mt19937 random(7);
    const auto piece = [&] { return pieces[random() % std::size(pieces)]; };
    QList<ScheduleRecord> records;
    for (int i = 0; i < count; ++i) {
        records.append({u"2021/11/%1 %2:%3"_s.arg(1 + i % 28, 2, 10, QChar(u'0'))
                            .arg(i % 24, 2, 10, QChar(u'0'))
                            .arg(i % 60, 2, 10, QChar(u'0')),
                        piece(), piece() + piece(), piece()});
    }
    return records;
}

TEST_F(ScheduleFileTest, largeSchedule_savesTheSameBytesAsJoiningTheLinesAndLoadsThemBack)
{
    const QList<ScheduleRecord> records = variedRecords(100000);
    ScheduleFile::save(path(), records);
    const QByteArray bytes = readBytes(path());
    ASSERT_EQ(bytes, referenceSaveBytes(records));
    EXPECT_EQ(ScheduleFile::load(path()), ScheduleFile::parse(TextLineFile::decode(bytes).lines));

    ScheduleList list([](const QString &a, const QString &b) { return QString::compare(a, b); });
    list.appendRecords(records);
    ScheduleFile::save(path(), list);
    EXPECT_EQ(readBytes(path()), referenceSaveBytes(list.records()));
}

// A folder that refuses a replacement file gets the new content written in place, a piece at a
// time: growing and shrinking saves, and a line longer than a piece, give the same bytes as a
// save that replaces the file, and leave no recovery copy behind.
TEST_F(ScheduleFileTest, largeScheduleSavedInPlace_givesTheSameBytes)
{
    const QString target = path(QString(246, u'a') + u".lst"_s); // no room for a temporary sibling
    writeBytes(target, "earlier");
    QList<ScheduleRecord> withLongLine = variedRecords(100);
    withLongLine[50].comment = QString(3 << 20, u'長');
    for (const QList<ScheduleRecord> &records : {variedRecords(50000), variedRecords(20000), withLongLine}) {
        ScheduleFile::save(target, records);
        EXPECT_EQ(readBytes(target), referenceSaveBytes(records));
    }
    EXPECT_FALSE(QFileInfo::exists(RecoveryCopy::pathFor(target)));
}

// Straight into the list, a part at a time: the same entries as appending the loaded records;
// a file that cannot be read leaves the list as it was.
TEST_F(ScheduleFileTest, loadInto_givesTheListTheRecordsOrNothing)
{
    const QList<ScheduleRecord> records = variedRecords(60000); // several pieces of the file
    ScheduleFile::save(path(), records);
    ScheduleList expected([](const QString &a, const QString &b) { return QString::compare(a, b); });
    expected.appendRecords(ScheduleFile::load(path()));
    ScheduleList list([](const QString &a, const QString &b) { return QString::compare(a, b); });
    ScheduleFile::loadInto(path(), list);
    EXPECT_EQ(list.records(), expected.records());

    writeBytes(path(), "2021/11/23 18:24\t\x81\x7F\r\n");
    EXPECT_THROW(ScheduleFile::loadInto(path(), list), AppError);
    EXPECT_EQ(list.records(), expected.records());
}

TEST(RegularFileLineChunks, piecesEndAfterLineFeedsAndMakeUpTheFile)
{
    QTemporaryDir dir;
    const QByteArray bytes = "ab\r\ncd\n" + QByteArray(40, 'x') + "\r\n\r\r\nlast";
    writeBytes(dir.filePath("a"), bytes);
    QFile file;
    QString reason;
    ASSERT_TRUE(RegularFile::open(file, dir.filePath("a"), &reason));
    RegularFile::LineChunks chunks(file, 8);
    QByteArray joined;
    for (QByteArrayView piece; chunks.next(&piece);) {
        ASSERT_FALSE(piece.isEmpty());
        if (joined.size() + piece.size() < bytes.size()) {
            EXPECT_TRUE(piece.endsWith('\n')) << piece.toByteArray().toStdString();
        }
        joined += piece;
    }
    EXPECT_FALSE(chunks.failed());
    EXPECT_EQ(joined, bytes);
}

struct LoadCase {
    const char *name;
    QByteArray bytes;
};

class ScheduleLoad : public ScheduleFileTest, public testing::WithParamInterface<LoadCase> {};

// Whatever way the file is read, the records are those of its decoded lines split at every TAB.
TEST_P(ScheduleLoad, givesTheRecordsOfTheDecodedLines)
{
    writeBytes(path(), GetParam().bytes);
    EXPECT_EQ(ScheduleFile::load(path()), ScheduleFile::parse(TextLineFile::decode(GetParam().bytes).lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScheduleLoad,
                         testing::Values(LoadCase{"crLf", "d\tc\tm\tu\r\ne\tf\r\n"}, LoadCase{"crOnly", "d\tc\rm\r\re"},
                                         LoadCase{"lfOnly_noFinalBreak", "d\n\n\tc\tm\tu\tx\ny"},
                                         LoadCase{"lfCr_isTwoBreaks", "a\n\rb"}, LoadCase{"finalCr", "a\tb\r"},
                                         LoadCase{"onlyBreaks", "\r\n\r\n"},
                                         LoadCase{"markInsideText",
                                                  "d\t\xEF\xBB\xBF"
                                                  "c\t\xEF\xBB\xBF\r\n\xEF\xBB\xBF"
                                                  "e"},
                                         LoadCase{"utf8Mark",
                                                  "\xEF\xBB\xBF"
                                                  "d\tc\r\n"},
                                         LoadCase{"utf16BigEndianMark", "\xFE\xFF\0d\0\t\0c"},
                                         LoadCase{"notUtf8", "d\t\x8F\xD1\x8D\x9E\r\n"},
                                         LoadCase{"truncatedCharacter", "d\tc\xE3\x81"},
                                         LoadCase{"cutUtf8_isCp932", "d\t\xC3\xBD\xC4"},
                                         LoadCase{"markThenMarkInFirstField",
                                                  "\xEF\xBB\xBF\xEF\xBB\xBF"
                                                  "d\tc\r\n"},
                                         LoadCase{"nulBytes", QByteArray("d\0\tc\0", 5)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Bytes that no encoding reads whole, a character cut off at the end among them, and names that
// are no file (a FIFO would keep the open waiting for ever): reported, never read as less.
struct UnreadableCase {
    const char *name;
    std::function<void(const QString &path)> make;
};

std::function<void(const QString &)> fileOf(const QByteArray &bytes)
{
    return [bytes](const QString &path) { writeBytes(path, bytes); };
}

class ScheduleUnreadable : public ScheduleFileTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(ScheduleUnreadable, isReported)
{
    GetParam().make(path());
    try {
        ScheduleFile::load(path());
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(u"ファイル "_s + path() + u" は開けません。 "_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleUnreadable,
    testing::Values(UnreadableCase{"cutJapaneseUtf8", fileOf("d\t書込\tまもなく\r\nd\t\xE8\xAA")},
                    UnreadableCase{"cutAfterUtf8Mark",
                                   fileOf("\xEF\xBB\xBF"
                                          "d\tcut\xE6\x9B")},
                    UnreadableCase{"oddByteUtf16",
                                   fileOf(QByteArray("\xFF\xFE"
                                                     "d\0\t\0c",
                                                     7))},
                    UnreadableCase{"cutCp932", fileOf("d\t\x8F\x91\x8F")},
                    UnreadableCase{"fifo",
                                   [](const QString &path) { ASSERT_EQ(mkfifo(QFile::encodeName(path), 0600), 0); }},
                    UnreadableCase{"linkToFifo",
                                   [](const QString &path) {
                                       ASSERT_EQ(mkfifo(QFile::encodeName(path + ".fifo"), 0600), 0);
                                       ASSERT_TRUE(QFile::link(path + ".fifo", path));
                                   }},
                    UnreadableCase{"device", [](const QString &path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
