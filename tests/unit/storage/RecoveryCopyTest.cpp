#include "RecoveryCopy.h"
#include "FileReplacement.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray oldBytes = "2021/11/23 18:24\t書込\t前の内容\tu\r\n2021/11/23 18:26\t終了\t\tu\r\n";
const QByteArray newBytes = "2021/12/01 20:00\t書込\t新しい内容\tu\r\n";

class RecoveryCopyTest : public testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A name whose temporary sibling would be too long: the folder refuses it, so saves go in place.
    QString inPlaceTarget() const { return path(QString(246, u'a') + u".lst"_s); }
    QTemporaryDir m_dir;
};

struct LeftBehind {
    const char *name;
    QByteArray content; // what the file holds when the program was killed
    bool told; // whether the user is told at the start
    QByteArray restored;
};

class InterruptedSaveAtStart : public RecoveryCopyTest, public testing::WithParamInterface<LeftBehind> {};

// Whatever a kill left in the file, the start gives back the old content whole, or keeps the new
// content when the save had stored it whole; the copy is gone either way.
TEST_P(InterruptedSaveAtStart, givesTheOldContentBack_unlessTheNewOneIsWhole)
{
    const QString target = inPlaceTarget();
    writeBytes(target, oldBytes);
    ASSERT_EQ(RecoveryCopy::keep(target, oldBytes, newBytes), QString());
    writeBytes(target, GetParam().content);

    const QString told = RecoveryCopy::restoreInterruptedSave(target);
    EXPECT_EQ(readBytes(target), GetParam().restored);
    if (GetParam().told)
        EXPECT_EQ(told,
                  u"前回、"_s + target
                      + u" の保存が途中で中断されました。ファイルは保存する前の内容に戻してあります "
                        "(そのときの変更は保存されていません)。"_s);
    else
        EXPECT_EQ(told, QString());
    EXPECT_FALSE(QFileInfo::exists(RecoveryCopy::pathFor(target)));
    EXPECT_EQ(RecoveryCopy::restoreInterruptedSave(target), QString()); // settled once
}

INSTANTIATE_TEST_SUITE_P(
    States, InterruptedSaveAtStart,
    testing::Values(LeftBehind{"shrinkingCutBeforeTheEnd", newBytes + oldBytes.mid(newBytes.size()), true, oldBytes},
                    LeftBehind{"growingCutInTheMiddle", newBytes.left(20) + oldBytes.mid(20), true, oldBytes},
                    LeftBehind{"oldContentWithZeros", oldBytes + QByteArray(40, '\0'), true, oldBytes},
                    LeftBehind{"notYetWritten", oldBytes, true, oldBytes},
                    LeftBehind{"newContentWhole", newBytes, false, newBytes}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecoveryCopyTest, copyName_isTiedToTheFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("x"));
    ASSERT_TRUE(QFile::link(path("x"), path("linkToX")));
    const QString copy = RecoveryCopy::pathFor(path("x/a.lst"));
    EXPECT_TRUE(copy.startsWith(RecoveryCopy::folder() + u"/a.lst-"_s));
    EXPECT_EQ(RecoveryCopy::pathFor(path("x/../x/a.lst")), copy);
    EXPECT_EQ(RecoveryCopy::pathFor(path("linkToX/a.lst")), copy);
    EXPECT_NE(RecoveryCopy::pathFor(path("a.lst")), copy);
    EXPECT_NE(RecoveryCopy::pathFor(path("x/b.lst")), copy);
    EXPECT_LE(QFileInfo(RecoveryCopy::pathFor(inPlaceTarget())).fileName().toUtf8().size() + 5, 255);
}

TEST_F(RecoveryCopyTest, aCopyThatIsNotWhole_isLeftAloneAndTheFileUntouched)
{
    const QString target = inPlaceTarget();
    writeBytes(target, newBytes);
    ASSERT_EQ(RecoveryCopy::keep(target, oldBytes, newBytes), QString());
    const QString copy = RecoveryCopy::pathFor(target);
    QByteArray damaged = readBytes(copy);
    damaged.chop(1);
    writeBytes(copy, damaged);
    writeBytes(target, "edited by hand");

    EXPECT_EQ(RecoveryCopy::restoreInterruptedSave(target), QString());
    EXPECT_EQ(readBytes(target), QByteArray("edited by hand"));
    EXPECT_EQ(readBytes(copy), damaged);
}

// An in-place save after one that was cut short (and not settled at the start) first settles the
// earlier one, so its copy of the whole old content is never replaced by the torn bytes; an
// atomic save makes the copy pointless and removes it.
TEST_F(RecoveryCopyTest, saveAfterAnInterruptedOne_settlesItFirst)
{
    for (const bool inPlace : {true, false}) {
        const QString target = inPlace ? inPlaceTarget() : path("b.lst");
        writeBytes(target, oldBytes);
        ASSERT_EQ(RecoveryCopy::keep(target, oldBytes, newBytes), QString());
        writeBytes(target, newBytes + oldBytes.mid(newBytes.size()));

        EXPECT_EQ(FileReplacement::replace(target, "third"), QString());
        EXPECT_EQ(readBytes(target), QByteArray("third"));
        EXPECT_FALSE(QFileInfo::exists(RecoveryCopy::pathFor(target))) << inPlace;
    }
}

// Without a place for the copy the file is not written in place at all.
TEST_F(RecoveryCopyTest, noFolderForTheCopy_inPlaceSaveRefused_fileUntouched)
{
    const QString target = inPlaceTarget();
    writeBytes(target, oldBytes);
    writeBytes(path("state"), "a file, not a folder");
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(path("state")));
    const QString reason = FileReplacement::replace(target, newBytes);
    qputenv("XDG_STATE_HOME", stateHome);

    EXPECT_EQ(reason,
              u"書き込む前に今の内容を "_s + path("state/FanRoomPoster")
                  + u" に控えられません (フォルダーを作れません)"_s);
    EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(RecoveryCopyTest, fileThatCannotBeWrittenBackAtStart_keepsTheCopy_andTheUserIsToldWhere)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not stop root";
    const QString target = path("a.lst");
    const QByteArray torn = newBytes + oldBytes.mid(newBytes.size());
    writeBytes(target, torn);
    ASSERT_EQ(RecoveryCopy::keep(target, oldBytes, newBytes), QString());
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner));

    const QString copy = RecoveryCopy::pathFor(target);
    EXPECT_EQ(RecoveryCopy::restoreInterruptedSave(target),
              u"前回、"_s + target
                  + u" の保存が途中で中断されましたが、保存する前の内容に戻せませんでした (アクセスが拒否されました)。"
                    "ファイルが壊れているおそれがあります。保存する前の内容は "_s
                  + copy + u" に残してあります。"_s);
    EXPECT_EQ(readBytes(target), torn);
    EXPECT_TRUE(QFileInfo::exists(copy));
    // Writable again, the next start puts the old content back.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(RecoveryCopy::restoreInterruptedSaves({path("other.lst"), target}).isEmpty());
    EXPECT_EQ(readBytes(target), oldBytes);

    // A read-only file that holds the new content whole needs nothing back.
    const QString finished = path("b.lst");
    writeBytes(finished, newBytes);
    ASSERT_EQ(RecoveryCopy::keep(finished, oldBytes, newBytes), QString());
    ASSERT_TRUE(QFile::setPermissions(finished, QFile::ReadOwner));
    EXPECT_EQ(RecoveryCopy::restoreInterruptedSave(finished), QString());
    EXPECT_FALSE(QFileInfo::exists(RecoveryCopy::pathFor(finished)));
}

} // namespace
