// The post log: one line per outcome, appended, only ever to a regular file.
#include "PostLog.h"
#include "AppError.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const PostLog::Record record{QDateTime(QDate(2021, 11, 25), QTime(18, 13, 11)), QStringLiteral("書き込みました"),
                             QStringLiteral("2021/11/25 18:13"), QStringLiteral("http://room"),
                             QStringLiteral("one\ttwo\r\nthree")};
const QByteArray recordLine = "2021/11/25 18:13:11\t書き込みました\t2021/11/25 18:13\thttp://room\tone two three\n";

TEST(PostLog, appendsOneLinePerRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("FanRoomPoster_taro.log");
    PostLog::append(path, record);
    PostLog::append(path, record);
    EXPECT_EQ(readBytes(path), recordLine + recordLine);
}

TEST(PostLog, neverWritesThroughALinkNorWaitsOnAPipe_andSaysWhyInJapanese)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere.txt");
    writeBytes(target, "kept");
    const QString link = dir.filePath("link.log");
    ASSERT_TRUE(QFile::link(target, link));
    const QString fifo = dir.filePath("fifo.log");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString folder = dir.filePath("folder.log");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.log"));

    for (const QString &path : {link, fifo, folder}) {
        try {
            PostLog::append(path, record);
            ADD_FAILURE() << "written: " << path.toStdString();
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("に書き込めません。")))
                << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}\\s[a-z]{2,}"))))
                << "an English reason: " << error.message().toStdString();
        }
    }
    EXPECT_EQ(readBytes(target), "kept");
}

} // namespace
