#include "GuiTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <utility>

#ifdef Q_OS_WIN
#include "AnsiCodePage.h"
#endif

MainWindowFixture::MainWindowFixture()
{
    platform.exePath = dir.filePath(QStringLiteral("FanRoomPoster"));
    platform.dialogTitle = [](QDialog &dialog) { return dialog.windowTitle(); };
}

// As the program shows paths: with "\\" on Windows.
QString MainWindowFixture::file(const QString &suffix) const
{
    return QDir::toNativeSeparators(dir.filePath(QStringLiteral("FanRoomPoster") + suffix));
}

QByteArray MainWindowFixture::systemBytes(const QString &text)
{
#ifdef Q_OS_WIN
    return AnsiCodePage::encode(text).value_or(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
#else
    return text.toUtf8();
#endif
}

void MainWindowFixture::writeFile(const QString &suffix, const QByteArray &bytes) const
{
    QFile f(file(suffix));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray MainWindowFixture::readFile(const QString &suffix) const
{
    QFile f(file(suffix));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TFormMain &MainWindowFixture::start()
{
    window = std::make_unique<TFormMain>(platform);
    return *window;
}

QStringList MainWindowFixture::rows() const
{
    QStringList result;
    ScheduleList &list = window->schedule();
    for (int row = 0; row < list.count(); ++row) {
        QStringList fields;
        for (int field = 0; field < ScheduleList::FieldCount; ++field)
            fields << list.textAt(row, ScheduleList::Field(field));
        result << fields.join(u'|');
    }
    return result;
}

void MainWindowFixture::addEntry(const QString &dateTime, const QString &command, const QString &comment,
                                 const QString &url)
{
    window->schedule().append({dateTime, command, comment, url});
}

void MainWindowFixture::answerEntryEditor(std::function<int(TFormText &)> answer)
{
    platform.dialogAnswers << [answer = std::move(answer)](QDialog &dialog) {
        auto *editor = qobject_cast<TFormText *>(&dialog);
        return editor ? answer(*editor) : int(QDialog::Rejected);
    };
}

void MainWindowFixture::selectRow(int row)
{
    controls().ListView1->selectRow(row);
}

void MainWindowFixture::startRunnerWithDueEntry()
{
    addEntry(DateTimeText::format(platform.clock.addSecs(60), window->separators()), QStringLiteral("終了"));
    window->Btn_RunClick();
    platform.advance(2LL * 60 * 1000);
}
