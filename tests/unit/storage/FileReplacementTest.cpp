#include "FileReplacement.h"
#include "ErrorReason.h"
#include "RecoveryCopy.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

class FileReplacementTest : public testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QTemporaryDir m_dir;
};

#ifdef Q_OS_UNIX
ino_t inode(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

// A name the folder takes but whose temporary sibling is longer than a file name may be, so the
// folder refuses the temporary file whatever the user's rights (root's included).
QString nameWithoutRoomForATemporary(QChar letter)
{
    return QString(246, letter) + u".lst"_s;
}

TEST_F(FileReplacementTest, atomicSave_putsANewFileInPlace_andRemovesOnlyItsOwnLeftovers)
{
    writeBytes(path("a.lst"), "earlier");
    const QStringList leftovers{"a.lst.saving-Ab12Cd", "a.lst.saving-zzzzzz"};
    const QStringList others{"a.lst.backup", "a.lst.saving-abc", "a.lst.saving-Ab12Cd.txt", "b.lst.saving-Ab12Cd"};
    for (const QString &name : leftovers + others)
        writeBytes(path(name), "x");
    const ino_t before = inode(path("a.lst"));

    EXPECT_EQ(FileReplacement::replace(path("a.lst"), "new"), QString());
    EXPECT_EQ(readBytes(path("a.lst")), QByteArray("new"));
    EXPECT_NE(inode(path("a.lst")), before);
    QStringList expected = others + QStringList{"a.lst"};
    expected.sort();
    EXPECT_EQ(files(), expected);
}

TEST_F(FileReplacementTest, folderRefusingTheTemporaryFile_writesAWritableFileInPlace)
{
    const QString target = path(nameWithoutRoomForATemporary(u'a'));
    writeBytes(target, "a much longer earlier content");
    const ino_t before = inode(target);
    for (const QByteArray &content :
         {QByteArray("short"), QByteArray("longer than anything before it"), QByteArray()}) {
        EXPECT_EQ(FileReplacement::replace(target, content), QString());
        EXPECT_EQ(readBytes(target), content);
    }
    EXPECT_EQ(inode(target), before);

    // With no file to write in place the save is refused, with the system's reason.
    const QString missing = path(nameWithoutRoomForATemporary(u'b'));
    EXPECT_FALSE(FileReplacement::replace(missing, "x").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(FileReplacementTest, inPlaceSaveOnAFullDisk_leavesTheFileWhole)
{
    const QString target = path(nameWithoutRoomForATemporary(u'a'));
    const QByteArray earlier = "2021/11/23 18:24\t書込\tc\tu\r\n";
    writeBytes(target, earlier);
    {
        FileSizeLimit limit(1024);
        EXPECT_EQ(FileReplacement::replace(target, QByteArray(4000, 'x')), ErrorReason::ofErrno(EFBIG));
    }
    EXPECT_EQ(readBytes(target), earlier);
    EXPECT_FALSE(QFileInfo::exists(RecoveryCopy::pathFor(target))); // put back at once, nothing left to restore
}

TEST_F(FileReplacementTest, readOnlyFolder_writesInPlace_andRefusesWhereTheFileIsReadOnlyToo)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root";
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("ro"));
    writeBytes(path("ro/a.lst"), "earlier");
    writeBytes(path("ro/b.lst"), "kept");
    ASSERT_TRUE(QFile::setPermissions(path("ro/b.lst"), QFile::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner));

    EXPECT_EQ(FileReplacement::replace(path("ro/a.lst"), "new"), QString());
    EXPECT_EQ(FileReplacement::replace(path("ro/b.lst"), "x"), ErrorReason::ofErrno(EACCES));
    EXPECT_FALSE(FileReplacement::replace(path("ro/c.lst"), "x").isEmpty());

    ASSERT_TRUE(QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(readBytes(path("ro/a.lst")), QByteArray("new"));
    EXPECT_EQ(readBytes(path("ro/b.lst")), QByteArray("kept"));
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files), QStringList({"a.lst", "b.lst"}));
}

TEST_F(FileReplacementTest, readOnlyFile_isNotReplacedInAWritableFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root";
    writeBytes(path("a.lst"), "kept");
    ASSERT_TRUE(QFile::setPermissions(path("a.lst"), QFile::ReadOwner));
    EXPECT_FALSE(FileReplacement::replace(path("a.lst"), "x").isEmpty());
    EXPECT_EQ(readBytes(path("a.lst")), QByteArray("kept"));
    EXPECT_EQ(files(), QStringList{"a.lst"});
}

#endif

TEST(FileReplacementNames, temporaryFilesOfATarget)
{
    EXPECT_TRUE(FileReplacement::isTemporaryFor("a.lst.saving-Ab12Cd", "a.lst"));
    EXPECT_TRUE(FileReplacement::isTemporaryFor("x_taro.INI.saving-000000", "x_taro.INI"));
    for (const char *name :
         {"a.lst", "a.lst.saving-", "a.lst.saving-Ab12C", "a.lst.saving-Ab12Cde", "a.lst.saving-Ab12C.",
          "a.lst.saving-Ab12Cd.txt", "b.lst.saving-Ab12Cd", "a.lstXsaving-Ab12Cd", "a.lst.backup"})
        EXPECT_FALSE(FileReplacement::isTemporaryFor(name, "a.lst")) << name;
}

} // namespace
