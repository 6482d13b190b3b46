// Browser automation: posting a comment the way a person would, the launch check, and asking
// the browser's windows to close.
#include "UnitMain.h"

#include "ui_UnitMain.h"

QString ChromeExePath;

namespace {

void pressAndRelease(Platform &platform, SyntheticKey key)
{
    platform.sendKey(key, true);
    platform.sleep(100);
    platform.sendKey(key, false);
}

} // namespace

void TFormMain::launchBrowser(const QString &executable, const QString &argument)
{
    // Both reach the browser's command line, where a leading "-" would turn them into options.
    if (executable.startsWith(u'-') || argument.startsWith(u'-'))
        throw AppError(QStringLiteral("ブラウザのパスまたは URL が \"-\" で始まっているため起動しません: %1 %2")
                           .arg(executable, argument));
    const LaunchResult result = m_platform.launchBrowser(executable, argument);
    if (!result.started)
        throw AppError(result.error.isEmpty() ? QStringLiteral("ブラウザ \"%1\" を起動できません").arg(executable)
                                              : result.error);
}

void TFormMain::SubCommentChrome(QString comment, QString url)
{
    launchBrowser(ui->EditChrome->text(), url);
    m_platform.sleep(20000); // the page loads and puts the focus into its comment box
    if (!m_platform.setClipboardText(comment))
        throw AppError(QStringLiteral("クリップボードにコメントを置けません"));
    m_platform.processPendingEvents();
    m_platform.sleep(500);

    m_platform.sendKey(SyntheticKey::Control, true);
    m_platform.sleep(100);
    pressAndRelease(m_platform, SyntheticKey::V);
    m_platform.sleep(100);
    m_platform.sendKey(SyntheticKey::Control, false);

    m_platform.processPendingEvents();
    m_platform.sleep(200);
    pressAndRelease(m_platform, SyntheticKey::Return);
}

void TFormMain::Btn_ExecClick()
{
    launchBrowser(ui->EditChrome->text(), ui->EditURL->text());
    m_platform.showInformation(this, QStringLiteral("情報"), QStringLiteral("起動しました\n"));
}

void TFormMain::SubChromeEnd()
{
    ChromeExePath = ui->EditChrome->text();
    for (const WindowId window : m_platform.topLevelWindows()) {
        if (!EnumWindowsProc(m_platform, window))
            break;
    }
}

bool EnumWindowsProc(Platform &platform, WindowId window)
{
    if (platform.windowTitleLength(window) == 0)
        return true;
    const qint64 pid = platform.windowProcessId(window);
    if (pid == 0)
        return true;
    const std::optional<QString> executable = platform.processExecutablePath(pid);
    // Exact comparison: another letter case, slash or quoting is another program.
    if (executable && *executable == ChromeExePath)
        platform.postCloseRequest(window);
    return true;
}
