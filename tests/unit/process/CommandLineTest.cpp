#include "AppIdentity.h"
#include "VersionText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct RunCase {
    const char *name;
    QStringList arguments;
    int exitStatus;
    QString standardOutput; // contained in what the program prints
    QString standardError; // likewise; empty: prints nothing there
};

void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

QString versionLine()
{
    return versionText({AppIdentity::productName(), AppIdentity::version(), AppIdentity::copyright()}) + u'\n';
}

class CommandLineRun : public testing::TestWithParam<RunCase> {};

// The built program, run without a display: help and version must come before any window, and
// neither these nor a refused argument may touch a file.
TEST_P(CommandLineRun, printsAndEndsWithoutWindowOrFiles)
{
    const RunCase &c = GetParam();
    const QString program = QStringLiteral(PROGRAM_PATH);
    const QStringList besideBefore = QDir(QFileInfo(program).path()).entryList(QDir::Files);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", home.path());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, c.arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitStatus) << err.toStdString();
    EXPECT_TRUE(c.standardOutput.isEmpty() ? out.isEmpty() : out.contains(c.standardOutput)) << out.toStdString();
    EXPECT_TRUE(c.standardError.isEmpty() ? err.isEmpty() : err.contains(c.standardError)) << err.toStdString();
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(QFileInfo(program).path()).entryList(QDir::Files), besideBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRun,
    testing::Values(
        RunCase{"version", {"--version"}, 0, versionLine(), ""}, RunCase{"versionShort", {"-v"}, 0, versionLine(), ""},
        RunCase{"help", {"--help"}, 0, "--version", ""}, RunCase{"helpShort", {"-h"}, 0, "使い方: FanRoomPoster", ""},
        RunCase{"unknownOptionAfterHelp", {"--help", "--verbose"}, 2, "", "不明なオプションです: --verbose"},
        RunCase{"qtOption", {"-platform", "xcb"}, 2, "", "不明なオプションです: -platform"},
        RunCase{"fileArgument", {"schedule.lst"}, 2, "", "引数は受け付けません: schedule.lst"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
