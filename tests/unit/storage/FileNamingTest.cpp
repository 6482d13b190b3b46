#include "FileNaming.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FileNamingBasePath, dropsFromLastDotOfFileName)
{
    EXPECT_EQ(FileNaming::basePath("/d/apps/poster.exe"), "/d/apps/poster");
    EXPECT_EQ(FileNaming::basePath("/d/apps/a.b.exe"), "/d/apps/a.b");
    EXPECT_EQ(FileNaming::basePath("/d/apps/poster"), "/d/apps/poster");
    EXPECT_EQ(FileNaming::basePath("/d/a.b/poster"), "/d/a.b/poster");
}

struct NamingCase {
    const char *name;
    QStringList files; // made beside the executable before the call
    QStringList folders; // likewise
    QString userName;
    bool forWriting;
    QString expected;
};

class FileNamingName : public testing::TestWithParam<NamingCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(FileNamingName, picksPerUserOrSharedFile)
{
    const NamingCase &c = GetParam();
    for (const QString &file : c.files)
        writeBytes(m_dir.filePath(file), "x");
    for (const QString &folder : c.folders)
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(folder));
    EXPECT_EQ(FileNaming::fileName(m_dir.filePath("a.b.exe"), c.userName, ".INI", c.forWriting),
              m_dir.filePath(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNamingName,
    testing::Values(NamingCase{"readPerUserExists", {"a.b_taro.INI", "a.b.INI"}, {}, "taro", false, "a.b_taro.INI"},
                    NamingCase{"readPerUserMissing_shared", {"a.b.INI"}, {}, "taro", false, "a.b.INI"},
                    NamingCase{"readNothingExists_shared", {}, {}, "taro", false, "a.b.INI"},
                    NamingCase{"readPerUserIsFolder_shared", {}, {"a.b_taro.INI"}, "taro", false, "a.b.INI"},
                    NamingCase{"readOtherExtensionOnly_shared", {"a.b_taro.lst"}, {}, "taro", false, "a.b.INI"},
                    NamingCase{"writePerUserMissing_perUser", {"a.b.INI"}, {}, "taro", true, "a.b_taro.INI"},
                    NamingCase{"noUser_readShared", {"a.b_.INI"}, {}, "", false, "a.b.INI"},
                    NamingCase{"noUser_writeShared", {}, {}, "", true, "a.b.INI"},
                    NamingCase{"japaneseUser", {u"a.b_太郎.INI"_s}, {}, u"太郎"_s, false, u"a.b_太郎.INI"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileNamingName, symlinkCountsByItsTarget)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("target"), "x");
    ASSERT_TRUE(QFile::link(dir.filePath("target"), dir.filePath("p_taro.lst")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("p_hana.lst")));
    EXPECT_EQ(FileNaming::fileName(dir.filePath("p.exe"), "taro", ".lst", false), dir.filePath("p_taro.lst"));
    EXPECT_EQ(FileNaming::fileName(dir.filePath("p.exe"), "hana", ".lst", false), dir.filePath("p.lst"));
}

// Where the files live: beside a portable copy, in the configuration folder for an installed
// program.
class FileNamingFolder : public testing::Test {
protected:
    FileNamingFolder() : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
    }
    ~FileNamingFolder() override
    {
        QFile::setPermissions(m_program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }

    QString beside(const QString &name) const { return m_program.filePath(name); }
    QString config(const QString &name) const { return m_configHome.filePath("FanRoomPoster/" + name); }
    QString portableExecutable() const { return beside("FanRoomPoster"); }
    // An executable in a folder the user cannot write, as an installed one. Root writes any
    // folder, so it gets one that does not exist.
    QString installedExecutable() const
    {
        QFile::setPermissions(m_program.path(), QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(m_program.path()).isWritable())
            return beside("missing/FanRoomPoster");
        return portableExecutable();
    }

    QTemporaryDir m_program;
    QTemporaryDir m_configHome;
    QByteArray m_oldConfigHome;
};

TEST_F(FileNamingFolder, writableFolder_keepsTheFilesBesideTheExecutable)
{
    EXPECT_EQ(FileNaming::fileName(portableExecutable(), "taro", ".INI", false), beside("FanRoomPoster.INI"));
    EXPECT_EQ(FileNaming::fileName(portableExecutable(), "taro", ".INI", true), beside("FanRoomPoster_taro.INI"));
    EXPECT_FALSE(QFileInfo::exists(config("")));
}

TEST_F(FileNamingFolder, usersFileBesideAReadOnlyExecutable_staysInUse)
{
    writeBytes(beside("FanRoomPoster_taro.INI"), "x");
    QFile::setPermissions(m_program.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(FileNaming::fileName(portableExecutable(), "taro", ".INI", false), beside("FanRoomPoster_taro.INI"));
    EXPECT_EQ(FileNaming::fileName(portableExecutable(), "taro", ".INI", true), beside("FanRoomPoster_taro.INI"));
}

TEST_F(FileNamingFolder, installedProgram_usesTheConfigurationFolderCreatedOnFirstSave)
{
    writeBytes(beside("FanRoomPoster.INI"), "x"); // a shared file alone does not make a portable copy
    const QString executable = installedExecutable();

    EXPECT_EQ(FileNaming::fileName(executable, "taro", ".INI", false), config("FanRoomPoster.INI"));
    EXPECT_FALSE(QFileInfo::exists(config(""))) << "reading creates nothing";
    EXPECT_EQ(FileNaming::fileName(executable, "taro", ".INI", true), config("FanRoomPoster_taro.INI"));
    EXPECT_TRUE(QFileInfo(config("")).isDir());

    writeBytes(config("FanRoomPoster_taro.INI"), "x");
    EXPECT_EQ(FileNaming::fileName(executable, "taro", ".INI", false), config("FanRoomPoster_taro.INI"));
    EXPECT_EQ(FileNaming::fileName(executable, "", ".lst", true), config("FanRoomPoster.lst"));
}

} // namespace
