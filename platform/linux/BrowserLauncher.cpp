#include "BrowserLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace BrowserLauncher {

namespace {

LaunchResult failure(const QString &executable, const QString &reason)
{
    LaunchResult result;
    result.error = QStringLiteral("ブラウザ \"%1\" を起動できません。%2").arg(executable, reason);
    return result;
}

// A bare name is looked up on PATH, as a shell would; empty when it is not found there.
QString programFor(const QString &executable)
{
    return executable.contains(u'/') ? executable : QStandardPaths::findExecutable(executable);
}

} // namespace

QString resolve(const QString &executable)
{
    const QString program = executable.isEmpty() ? QString() : programFor(executable);
    return program.isEmpty() ? QString() : QFileInfo(program).canonicalFilePath();
}

LaunchResult start(const QString &executable, const QString &argument, const QByteArray &startupId, qint64 *pid)
{
    *pid = 0;
    if (executable.isEmpty())
        return failure(executable, QStringLiteral("パスが指定されていません。"));

    const QString program = programFor(executable);
    if (program.isEmpty())
        return failure(executable, QStringLiteral("ファイルが見つかりません。"));
    const QFileInfo info(program);
    if (!info.exists())
        return failure(executable, QStringLiteral("ファイルが見つかりません。"));
    if (info.isDir())
        return failure(executable, QStringLiteral("フォルダーです。"));
    if (!info.isExecutable())
        return failure(executable, QStringLiteral("実行する権限がありません。"));

    QProcess process;
    process.setProgram(program);
    process.setArguments({argument});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!startupId.isEmpty())
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(startupId));
    process.setProcessEnvironment(environment);
    // Detached: the browser outlives us, and its end is reaped by the system, not left to us.
    if (!process.startDetached(pid)) {
        *pid = 0;
        const QString reason = process.errorString();
        return failure(executable, reason.isEmpty() ? QStringLiteral("原因は不明です。") : reason);
    }
    LaunchResult result;
    result.started = true;
    return result;
}

} // namespace BrowserLauncher
