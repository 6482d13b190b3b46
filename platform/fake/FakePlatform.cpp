#include "FakePlatform.h"

FakePlatform::FakePlatform() : clock(QDate(2021, 11, 25), QTime(12, 0, 0)) {}

QStringList FakePlatform::logWith(const QString &prefix) const
{
    QStringList result;
    for (const QString &line : log) {
        if (line.startsWith(prefix))
            result << line;
    }
    return result;
}

int FakePlatform::compareLocale(const QString &a, const QString &b) const
{
    return QString::compare(a, b);
}

void FakePlatform::record(const QString &line)
{
    log << line;
    if (onRecord)
        onRecord(line);
}

void FakePlatform::setWaitsInterrupted(bool interrupted)
{
    waitsInterrupted = interrupted;
    record(interrupted ? QStringLiteral("waits interrupted") : QStringLiteral("waits resumed"));
}

void FakePlatform::keepAwake()
{
    record(QStringLiteral("keep awake"));
}

LaunchResult FakePlatform::launchBrowser(const QString &executable, const QString &argument)
{
    record(QStringLiteral("launch %1 %2").arg(executable, argument));
    return nextLaunch;
}

void FakePlatform::sleep(int milliseconds)
{
    record(QStringLiteral("sleep %1").arg(milliseconds));
    advance(milliseconds);
}

void FakePlatform::processPendingEvents()
{
    record(QStringLiteral("process events"));
    if (onPendingEvents)
        onPendingEvents();
}

bool FakePlatform::setClipboardText(const QString &text)
{
    if (!clipboardWorks) {
        record(QStringLiteral("clipboard failed"));
        return false;
    }
    clipboard = text;
    record(QStringLiteral("clipboard %1").arg(text));
    return true;
}

bool FakePlatform::sendKey(SyntheticKey key, bool pressed)
{
    static const char *const names[] = {"Control", "V", "Return"};
    if (unsendableKey == key) {
        record(QStringLiteral("key %1 failed").arg(QLatin1String(names[int(key)])));
        return false;
    }
    record(QStringLiteral("key %1 %2").arg(QLatin1String(names[int(key)]), pressed ? u"down" : u"up"));
    return true;
}

bool FakePlatform::modifierKeysHeld()
{
    if (modifierChecksHeld <= 0)
        return false;
    --modifierChecksHeld;
    return true;
}

void FakePlatform::activateWindow(WindowId window)
{
    record(QStringLiteral("activate %1").arg(window));
    if (activationWorks)
        active = window;
}

void FakePlatform::runBrowser(const QString &executable, WindowId window, qint64 pid, const QString &title)
{
    windows << Window{window, title, pid};
    processExecutables[pid] = executable;
    nextLaunch.window = window;
}

QList<WindowId> FakePlatform::topLevelWindows()
{
    QList<WindowId> ids;
    for (const Window &w : windows)
        ids << w.id;
    return ids;
}

const FakePlatform::Window *FakePlatform::findWindow(WindowId id) const
{
    for (const Window &w : windows) {
        if (w.id == id)
            return &w;
    }
    return nullptr;
}

int FakePlatform::windowTitleLength(WindowId window)
{
    const Window *w = findWindow(window);
    return w ? int(w->title.size()) : 0;
}

qint64 FakePlatform::windowProcessId(WindowId window)
{
    const Window *w = findWindow(window);
    return w ? w->pid : 0;
}

std::optional<QString> FakePlatform::processExecutablePath(qint64 pid)
{
    const auto it = processExecutables.constFind(pid);
    if (it == processExecutables.constEnd())
        return std::nullopt;
    return *it;
}

void FakePlatform::postCloseRequest(WindowId window)
{
    record(QStringLiteral("close window %1").arg(window));
}

bool FakePlatform::openFile(const QString &path)
{
    record(QStringLiteral("open %1").arg(path));
    return true;
}

void FakePlatform::showBalloon(const QString &text)
{
    record(QStringLiteral("balloon %1").arg(text));
}

void FakePlatform::showError(QWidget *, const QString &caption, const QString &text)
{
    record(QStringLiteral("error [%1] %2").arg(caption, text));
    if (onMessageBox)
        onMessageBox();
}

void FakePlatform::showInformation(QWidget *, const QString &caption, const QString &text)
{
    record(QStringLiteral("information [%1] %2").arg(caption, text));
    if (onMessageBox)
        onMessageBox();
}

int FakePlatform::execDialog(QDialog &dialog)
{
    record((dialogTitle ? QStringLiteral("dialog %1").arg(dialogTitle(dialog)) : QStringLiteral("dialog")));
    if (dialogAnswers.isEmpty())
        return rejected;
    return dialogAnswers.takeFirst()(dialog);
}
