#include "AppError.h"
#include "HistoryFile.h"
#include "IniFile.h"
#include "RecoveryCopy.h"
#include "ScheduleFile.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What stands at a file's name instead of a regular file.
enum class Kind { LinkToFile, LinkToDevice, DanglingLink, Folder, Fifo, Device };
enum class SavePath { Schedule, History, Settings };

struct Case {
    Kind kind;
    SavePath save;
    bool folderRefusesTemporary; // the save would write in place
};

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    static const char *const kinds[] = {"linkToFile", "linkToDevNull", "danglingLink", "folder", "fifo", "device"};
    static const char *const saves[] = {"schedule", "history", "settings"};
    return std::string(saves[int(info.param.save)]) + '_' + kinds[int(info.param.kind)]
        + (info.param.folderRefusesTemporary ? "_inPlace" : "_replaced");
}

QString reasonFor(Kind kind)
{
    switch (kind) {
    case Kind::LinkToFile:
    case Kind::LinkToDevice:
    case Kind::DanglingLink:
        return u"その名前はシンボリックリンクです。リンクを通しては書き込みません"_s;
    case Kind::Folder:
        return u"その名前はフォルダーです"_s;
    case Kind::Fifo:
        return u"その名前は名前付きパイプ (FIFO) です"_s;
    case Kind::Device:
        return u"その名前はデバイスです"_s;
    }
    return {};
}

struct Status {
    mode_t type = 0;
    ino_t inode = 0;
    QString linkTarget;
    bool operator==(const Status &) const = default;
};

Status statusOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {mode_t(status.st_mode & S_IFMT), status.st_ino, QFileInfo(path).symLinkTarget()};
}

class NonRegularName : public testing::TestWithParam<Case> {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// A save never writes through a link, never opens a FIFO or device (nothing blocks) and leaves
// whatever stands at the name as it was; the user is told why in Japanese.
TEST_P(NonRegularName, saveFails_andLeavesTheNameAsItIs)
{
    const Case c = GetParam();
    const QString extension = c.save == SavePath::Schedule ? u".lst"_s
        : c.save == SavePath::History                      ? u".Text"_s
                                                           : u".INI"_s;
    // A name too long for the temporary file's longer name makes the folder refuse it, for root too.
    const QString target = path((c.folderRefusesTemporary ? QString(240, u'a') : u"a"_s) + extension);
    const QByteArray elsewhere = "[Cmd]\r\nURL=kept\r\n";
    writeBytes(path("elsewhere"), elsewhere);
    switch (c.kind) {
    case Kind::LinkToFile:
        ASSERT_TRUE(QFile::link(path("elsewhere"), target));
        break;
    case Kind::LinkToDevice:
        ASSERT_TRUE(QFile::link(u"/dev/null"_s, target));
        break;
    case Kind::DanglingLink:
        ASSERT_TRUE(QFile::link(path("missing"), target));
        break;
    case Kind::Folder:
        ASSERT_TRUE(QDir().mkdir(target));
        break;
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0666), 0);
        break;
    case Kind::Device:
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root makes device nodes";
        ASSERT_EQ(::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)), 0); // as /dev/null
        break;
    }
    const Status before = statusOf(target);

    QString message;
    try {
        switch (c.save) {
        case SavePath::Schedule:
            ScheduleFile::save(target, QList<ScheduleRecord>{{"2021/11/23 18:24", u"書込"_s, "c", "u"}});
            break;
        case SavePath::History:
            HistoryFile::save(target, {u"コメント"_s}, TextEncoding::Ansi);
            break;
        case SavePath::Settings: {
            IniFile ini(target);
            ini.writeString("Cmd", "URL", "new");
            ini.commit();
            break;
        }
        }
        ADD_FAILURE() << "the save succeeded";
    } catch (const AppError &error) {
        message = error.message();
    }

    if (c.save == SavePath::Settings)
        EXPECT_EQ(message, target + u" に書き込めません"_s);
    else
        EXPECT_EQ(message, u"ファイル \""_s + target + u"\" を作成できません。"_s + reasonFor(c.kind));
    EXPECT_EQ(statusOf(target), before);
    EXPECT_EQ(readBytes(path("elsewhere")), elsewhere);
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
              c.kind == Kind::Folder ? 1 : 2); // no temporary file left beside it
    EXPECT_FALSE(QFileInfo::exists(RecoveryCopy::pathFor(target)));
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const SavePath save : {SavePath::Schedule, SavePath::History, SavePath::Settings})
        for (const Kind kind :
             {Kind::LinkToFile, Kind::LinkToDevice, Kind::DanglingLink, Kind::Folder, Kind::Fifo, Kind::Device})
            for (const bool inPlace : {false, true})
                cases.push_back({kind, save, inPlace});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, NonRegularName, testing::ValuesIn(allCases()), caseName);

} // namespace
