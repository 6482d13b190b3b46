// The runner: the clock tick that announces, carries out and removes the first entry, and the
// start/stop button.
#include "UnitMain.h"

#include "IntegerText.h"
#include "ScheduleCommands.h"
#include "StandardErrorBox.h"
#include "ui_UnitMain.h"

#include <QTimer>

namespace {

const QString noticeMark = QStringLiteral("PUSH");
const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

// Margin after the whole second, so the tick never lands just before it.
constexpr int tickMarginMs = 3;

} // namespace

void TFormMain::startTimer1()
{
    // Ticks follow the whole seconds of the clock, so the panel changes with the real second and
    // an entry starts right at its moment.
    Timer1->start(1000 - m_platform.now().time().msec() + tickMarginMs);
}

void TFormMain::stopRunner()
{
    Running = false;
    ui->Btn_Run->setText(QStringLiteral("開始"));
}

bool TFormMain::CheckSche()
{
    if (m_schedule.count() == 0)
        return false;
    const QString now = DateTimeText::format(m_platform.now(), separators());
    if (DateTimeText::compareOrdinal(m_schedule.textAt(0, ScheduleList::DateTime), now) <= 0) {
        stopRunner();
        return true;
    }
    return false;
}

void TFormMain::Btn_RunClick()
{
    if (Running) {
        stopRunner();
        return;
    }
    if (CheckSche())
        return;
    Running = true;
    ui->Btn_Run->setText(QStringLiteral("停止"));
    m_shownTickFailure.clear();
}

void TFormMain::Timer1Timer()
{
    Timer1->stop();
    try {
        runTick();
    } catch (const PostingError &error) {
        showStandardError(m_platform, this, error.message());
    } catch (const AppError &error) {
        showTickFailure(error.message());
    } catch (const std::exception &error) {
        showTickFailure(QString::fromLocal8Bit(error.what()));
    }
    startTimer1();
}

void TFormMain::showTickFailure(const QString &message)
{
    // A failure that persists (an emptied timing box) is shown once, not on every tick.
    if (message == m_shownTickFailure)
        return;
    m_shownTickFailure = message;
    showStandardError(m_platform, this, message);
}

void TFormMain::runTick()
{
    const Separators seps = separators();
    ui->PanelTime->setText(DateTimeText::formatClock(m_platform.now().time(), seps));
    setPanelColours(Qt::white, Qt::black);
    if (!Running)
        return;
    if (m_schedule.count() == 0) {
        stopRunner();
        return;
    }
    setPanelColours(green, Qt::white);

    const ScheduleList::EntryId entry = m_schedule.idAt(0);
    const QString dateTime = m_schedule.textAt(0, ScheduleList::DateTime);
    const QString command = m_schedule.textAt(0, ScheduleList::Command);
    const int timingSeconds = toInteger(ui->EditWrt->text());
    m_shownTickFailure.clear();

    const QDateTime now = m_platform.now();
    QDateTime due = now;
    QDateTime notice = now.addSecs(60);
    if (command == writeCommand) {
        due = now.addSecs(qint64(timingSeconds) - 20);
        notice = due.addSecs(60);
    } else if (command != endCommand) {
        // Never announced nor carried out: it waits first in the list until the user deletes it.
        notice = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    if (DateTimeText::compareOrdinal(dateTime, DateTimeText::format(notice, seps)) > 0)
        return;

    setPanelColours(red, Qt::white);
    if (m_schedule.textAt(0, ScheduleList::Notice).isEmpty()) {
        m_schedule.setSubItem(entry, ScheduleList::Notice, noticeMark);
        if (command == writeCommand)
            m_balloonText = QStringLiteral("まもなくファンルームに書き込みます。");
        else if (command == endCommand)
            m_balloonText = QStringLiteral("まもなくブラウザが終了します。");
        m_platform.showBalloon(m_balloonText);
    }
    if (DateTimeText::compareOrdinal(dateTime, DateTimeText::format(due, seps)) > 0)
        return;

    carryOut(entry, command);
}

void TFormMain::carryOut(ScheduleList::EntryId entry, const QString &command)
{
    try {
        if (command == writeCommand)
            SubCommentChrome(m_schedule.text(entry, ScheduleList::Comment), m_schedule.text(entry, ScheduleList::Url));
        else if (command == endCommand)
            SubChromeEnd();
    } catch (const AppError &error) {
        // Retrying every second would launch the browser again and again. The entry stays first
        // and the user starts the runner again once the cause is fixed.
        stopRunner();
        throw PostingError(error.message());
    }
    // The user may have deleted it while the posting let clicks through.
    m_schedule.remove(entry);
}
