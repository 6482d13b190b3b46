#include "TextLineFile.h"
#include "AppError.h"
#include "ErrorReason.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
    TextEncoding encoding;
    bool decoded = true;
};

class TextLineDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(TextLineDecode, givesLinesAndEncoding)
{
    const TextLines result = TextLineFile::decode(GetParam().bytes);
    EXPECT_EQ(result.lines, GetParam().lines);
    EXPECT_EQ(result.encoding, GetParam().encoding);
    EXPECT_EQ(result.decoded, GetParam().decoded);
    EXPECT_FALSE(result.fromFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineDecode,
    testing::Values(DecodeCase{"empty", "", {}, TextEncoding::Ansi},
                    DecodeCase{
                        "mixedLineEnds_lastLineWithoutEnd", "a\r\nb\rc\nd", {"a", "b", "c", "d"}, TextEncoding::Ansi},
                    DecodeCase{"finalLineEnd_addsNoLine", "a\r\n", {"a"}, TextEncoding::Ansi},
                    DecodeCase{"emptyLines_areLines", "\n\na\r\n\r\n", {"", "", "a", ""}, TextEncoding::Ansi},
                    DecodeCase{"crBeforeCrLf_isTwoEnds", "a\r\r\nb", {"a", "", "b"}, TextEncoding::Ansi},
                    DecodeCase{"ansiIsUtf8", "まもなく\r\n", {u"まもなく"_s}, TextEncoding::Ansi},
                    // 書込, 終了 and ① (a character only the Windows code page has) in CP932
                    DecodeCase{"cp932WithoutMark",
                               "\x8F\x91\x8D\x9E\t\x8F\x49\x97\xB9\r\n\x87\x40",
                               {u"書込\t終了"_s, u"①"_s},
                               TextEncoding::Ansi},
                    DecodeCase{"neitherUtf8NorCp932_isNotDecoded", "a\r\n\x81\x7F", {}, TextEncoding::Ansi, false},
                    DecodeCase{"badBytesAfterUtf8Mark_areNotDecoded",
                               "\xEF\xBB\xBF"
                               "a\xFF",
                               {},
                               TextEncoding::Utf8Bom,
                               false},
                    DecodeCase{"utf8Mark", "\xEF\xBB\xBF日本\r\nx", {u"日本"_s, "x"}, TextEncoding::Utf8Bom},
                    DecodeCase{"utf8MarkOnly", "\xEF\xBB\xBF", {}, TextEncoding::Utf8Bom},
                    DecodeCase{"secondMark_belongsToText",
                               "\xEF\xBB\xBF\xEF\xBB\xBF"
                               "a",
                               {u"\uFEFFa"_s},
                               TextEncoding::Utf8Bom},
                    DecodeCase{"utf16LeMark",
                               "\xFF\xFE" + utf16(u"あ\r\nb\n"_s, QStringConverter::Utf16LE),
                               {u"あ"_s, "b"},
                               TextEncoding::Utf16Le},
                    DecodeCase{"utf16BeMark",
                               "\xFE\xFF" + utf16(u"あ\rb"_s, QStringConverter::Utf16BE),
                               {u"あ"_s, "b"},
                               TextEncoding::Utf16Be},
                    // A character cut off at the end is never dropped: without a mark the file may
                    // still be CP932 (half-width ﾃｽﾄ here, which is UTF-8 "ý" and a cut character).
                    DecodeCase{"cutUtf8_isCp932", "\xC3\xBD\xC4", {u"ﾃｽﾄ"_s}, TextEncoding::Ansi},
                    DecodeCase{"cutJapaneseUtf8_isNotDecoded", "日本\r\n\xE8\xAA", {}, TextEncoding::Ansi, false},
                    DecodeCase{"cutCp932_isNotDecoded", "\x8F\x91\x8F", {}, TextEncoding::Ansi, false},
                    DecodeCase{"cutAfterUtf8Mark_isNotDecoded",
                               "\xEF\xBB\xBF"
                               "cut\xE6\x9B",
                               {},
                               TextEncoding::Utf8Bom,
                               false},
                    DecodeCase{"oddByteUtf16Le_isNotDecoded",
                               "\xFF\xFE" + utf16(u"ab"_s, QStringConverter::Utf16LE) + "c",
                               {},
                               TextEncoding::Utf16Le,
                               false},
                    DecodeCase{"oddByteUtf16Be_isNotDecoded",
                               "\xFE\xFF" + utf16(u"ab"_s, QStringConverter::Utf16BE) + "c",
                               {},
                               TextEncoding::Utf16Be,
                               false},
                    DecodeCase{"cutPairUtf16Le_isNotDecoded",
                               "\xFF\xFE" + utf16(u"a😀"_s, QStringConverter::Utf16LE).chopped(2),
                               {},
                               TextEncoding::Utf16Le,
                               false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextLineEncode, writesMarkThenCrLfLines)
{
    EXPECT_EQ(TextLineFile::encode({}, TextEncoding::Ansi), QByteArray());
    EXPECT_EQ(TextLineFile::encode({}, TextEncoding::Utf16Le), QByteArray());
    EXPECT_EQ(TextLineFile::encode({"a", ""}, TextEncoding::Ansi), QByteArray("a\r\n\r\n"));
    EXPECT_EQ(TextLineFile::encode({u"日本"_s}, TextEncoding::Ansi), QByteArray("日本\r\n"));
    EXPECT_EQ(TextLineFile::encode({u"日本"_s}, TextEncoding::Utf8Bom), QByteArray("\xEF\xBB\xBF日本\r\n"));
    EXPECT_EQ(TextLineFile::encode({"a"}, TextEncoding::Utf16Le),
              QByteArray("\xFF\xFE"
                         "a\0\r\0\n\0",
                         8));
    EXPECT_EQ(TextLineFile::encode({"a"}, TextEncoding::Utf16Be), QByteArray("\xFE\xFF\0a\0\r\0\n", 8));
}

TEST(TextLineEncode, decodeGivesBackLinesAndEncoding)
{
    const QStringList lines{"", u"まもなく 19:00 です。"_s, u"😀 \"q\" "_s, ""};
    for (TextEncoding encoding :
         {TextEncoding::Ansi, TextEncoding::Utf8Bom, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const TextLines back = TextLineFile::decode(TextLineFile::encode(lines, encoding));
        EXPECT_EQ(back.lines, lines) << int(encoding);
        EXPECT_EQ(back.encoding, encoding);
    }
}

// A first line that starts with U+FEFF keeps it: the file gets a mark in front, so it is not
// taken for one.
TEST(TextLineEncode, firstLineStartingWithByteOrderMark_keepsIt)
{
    const QStringList lines{u"\uFEFF始まり"_s, u"\uFEFF"_s};
    for (TextEncoding encoding :
         {TextEncoding::Ansi, TextEncoding::Utf8Bom, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const TextLines back = TextLineFile::decode(TextLineFile::encode(lines, encoding));
        EXPECT_EQ(back.lines, lines) << int(encoding);
        EXPECT_EQ(back.encoding, encoding == TextEncoding::Ansi ? TextEncoding::Utf8Bom : encoding);
    }
    EXPECT_EQ(TextLineFile::encode({"a", u"\uFEFF"_s}, TextEncoding::Ansi), QByteArray("a\r\n\xEF\xBB\xBF\r\n"));
}

class TextLineFileIo : public testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(TextLineFileIo, readMarksLinesAsFromFile)
{
    writeBytes(path("a.Text"), "\xFF\xFE" + utf16(u"x\r\ny"_s, QStringConverter::Utf16LE));
    const TextLines result = TextLineFile::read(path("a.Text"));
    EXPECT_EQ(result.lines, QStringList({"x", "y"}));
    EXPECT_EQ(result.encoding, TextEncoding::Utf16Le);
    EXPECT_TRUE(result.fromFile);
}

TEST_F(TextLineFileIo, readFailure_namesPathAndSystemReason)
{
    try {
        TextLineFile::read(path("missing.Text"));
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(),
                  u"ファイル "_s + path("missing.Text") + u" は開けません。 "_s + ErrorReason::ofErrno(ENOENT)
                      + u" "_s);
    }
}

#ifdef Q_OS_UNIX
// A FIFO would keep the open waiting for a writer and a device may never end: neither is opened.
TEST_F(TextLineFileIo, somethingOtherThanAFile_isReportedWithoutWaiting)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.Text"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo.Text")), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo.Text"), path("linkToFifo.Text")));
    ASSERT_TRUE(QFile::link("/dev/zero", path("device.Text")));
    for (const char *name : {"folder.Text", "fifo.Text", "linkToFifo.Text", "device.Text"}) {
        try {
            TextLineFile::read(path(name));
            ADD_FAILURE() << "no error for " << name;
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), u"ファイル "_s + path(name) + u" は開けません。 通常のファイルではありません "_s)
                << name;
        }
    }
}
#endif

TEST_F(TextLineFileIo, undecodableFile_isReportedWithTheReason)
{
    writeBytes(path("a.lst"), "\x81\x7F");
    try {
        TextLineFile::read(path("a.lst"));
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(),
                  u"ファイル "_s + path("a.lst") + u" は開けません。 "_s + TextLineFile::undecodableReason() + u" "_s);
    }
}

TEST_F(TextLineFileIo, writeReplacesWholeContent)
{
    writeBytes(path("a.lst"), "a much longer earlier content\r\n");
    TextLineFile::write(path("a.lst"), {"x"}, TextEncoding::Ansi);
    EXPECT_EQ(readBytes(path("a.lst")), QByteArray("x\r\n"));
    TextLineFile::write(path("a.lst"), {}, TextEncoding::Ansi);
    EXPECT_EQ(readBytes(path("a.lst")), QByteArray());
}

TEST_F(TextLineFileIo, writeFailure_namesPathAndSystemReason)
{
    writeBytes(path("file"), "x");
    const QString target = path("file/a.lst"); // the parent is a regular file
    try {
        TextLineFile::write(target, {"x"}, TextEncoding::Ansi);
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(),
                  u"ファイル \""_s + target + u"\" を作成できません。"_s + ErrorReason::ofErrno(ENOTDIR));
    }
}

#ifdef Q_OS_UNIX
TEST_F(TextLineFileIo, failedWrite_keepsEarlierFileWhole)
{
    const QByteArray earlier = "2021/11/23 18:24\t書込\tc\tu\r\n";
    writeBytes(path("a.lst"), earlier);
    // Smaller and larger than the stream's own buffer: a short write must be noticed either way.
    for (const qsizetype lineCount : {50, 5000}) {
        const QStringList lines(lineCount, u"a line that does not fit in the space left"_s);
        {
            FileSizeLimit limit(1024);
            try {
                TextLineFile::write(path("a.lst"), lines, TextEncoding::Ansi);
                ADD_FAILURE() << "no error for " << lineCount << " lines";
            } catch (const AppError &error) {
                EXPECT_TRUE(error.message().startsWith(u"ファイル \""_s + path("a.lst") + u"\" を作成できません。"_s));
                EXPECT_FALSE(error.message().endsWith(u"。"_s)) << "the system's reason is missing";
            }
        }
        EXPECT_EQ(readBytes(path("a.lst")), earlier);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"a.lst"}); // no temporary left behind
    }
}
#endif

} // namespace
