#include "HistoryFile.h"
#include "AppError.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

class HistoryFileTest : public testing::Test {
protected:
    QString path(const QString &name = u"a.Text"_s) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(HistoryFileTest, missingFile_givesNothingFromNoFile)
{
    const TextLines history = HistoryFile::load(path());
    EXPECT_TRUE(history.lines.isEmpty());
    EXPECT_EQ(history.encoding, TextEncoding::Ansi);
    EXPECT_FALSE(history.fromFile);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(HistoryFileTest, handMadeFile_keepsEmptyAndRepeatedLines)
{
    writeBytes(path(), u"\r\nあ\nあ"_s.toUtf8());
    const TextLines history = HistoryFile::load(path());
    EXPECT_EQ(history.lines, QStringList({"", u"あ"_s, u"あ"_s}));
    EXPECT_EQ(history.encoding, TextEncoding::Ansi);
    EXPECT_TRUE(history.fromFile);
}

TEST_F(HistoryFileTest, utf8MarkedFile_isSavedBackWithMark)
{
    writeBytes(path(), "\xEF\xBB\xBF" + u"回収をお願いします\r\nabc\r\n"_s.toUtf8());
    const TextLines history = HistoryFile::load(path());
    ASSERT_EQ(history.encoding, TextEncoding::Utf8Bom);
    HistoryFile::save(path(), QStringList{"new"} + history.lines, history.encoding);
    EXPECT_EQ(readBytes(path()), "\xEF\xBB\xBFnew\r\n" + u"回収をお願いします\r\nabc\r\n"_s.toUtf8());
}

TEST_F(HistoryFileTest, commentWithLineBreak_staysOneComment)
{
    HistoryFile::save(path(), {"a\r\nb\nc\rd", "e\tf"}, TextEncoding::Ansi);
    EXPECT_EQ(HistoryFile::load(path()).lines, QStringList({"a b c d", "e\tf"}));
}

TEST_F(HistoryFileTest, directoryAtTheName_isNoHistory)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("a.Text"));
    const TextLines history = HistoryFile::load(path());
    EXPECT_TRUE(history.lines.isEmpty());
    EXPECT_FALSE(history.fromFile);
}

// The comment keeps its leading U+FEFF; the file gets a mark in front so it is not taken for one.
TEST_F(HistoryFileTest, commentStartingWithByteOrderMark_comesBackAfterSaves)
{
    const QStringList comments{u"\uFEFFまもなく"_s, "abc"};
    HistoryFile::save(path(), comments, TextEncoding::Ansi);
    TextLines history = HistoryFile::load(path());
    EXPECT_EQ(history.lines, comments);
    HistoryFile::save(path(), history.lines, history.encoding);
    history = HistoryFile::load(path());
    EXPECT_EQ(history.lines, comments);
    HistoryFile::save(path(), {"new"}, history.encoding);
    EXPECT_EQ(HistoryFile::load(path()).lines, QStringList{"new"});
}

#ifdef Q_OS_UNIX
TEST_F(HistoryFileTest, fifoAtTheName_isReportedWithoutWaiting)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path()), 0600), 0);
    EXPECT_THROW(HistoryFile::load(path()), AppError);
}
#endif

TEST_F(HistoryFileTest, cp932File_isReadAndSavedAsUtf8)
{
    writeBytes(path(), "\x89\xF1\x8E\xFB\x82\xF0\x82\xA8\x8A\xE8\x82\xA2\x82\xB5\x82\xDC\x82\xB7\r\nabc\r\n");
    const TextLines history = HistoryFile::load(path());
    ASSERT_EQ(history.lines, QStringList({u"回収をお願いします"_s, "abc"}));
    HistoryFile::save(path(), history.lines, history.encoding);
    EXPECT_EQ(readBytes(path()), u"回収をお願いします\r\nabc\r\n"_s.toUtf8());
}

TEST_F(HistoryFileTest, undecodableFile_isReported)
{
    writeBytes(path(), "\x81\x7F\r\n");
    EXPECT_THROW(HistoryFile::load(path()), AppError);
}

} // namespace
