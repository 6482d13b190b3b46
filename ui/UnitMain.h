#pragma once

#include "DateTimeText.h"
#include "Platform.h"
#include "PostRecord.h"
#include "Runner.h"
#include "ScheduleList.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class OutcomeLabel;
class QSystemTrayIcon;
class QTimer;
class TFormText;

namespace Ui {
class TFormMain;
}

// The main window: the settings, the schedule list, the runner and the buttons that edit the
// schedule. Every handler is public so tests can drive it directly.
class TFormMain : public QWidget {
    Q_OBJECT

public:
    explicit TFormMain(Platform &platform, QWidget *parent = nullptr);
    ~TFormMain() override;

    // Start-up and closing
    void FormCreate();
    void FormClose(); // throws when a file cannot be written
    // The close when nobody is there to answer a box (a termination signal, the end of the
    // desktop session): saves what can be saved, writes each failure to standard error and
    // closes the window whatever happened. Returns the failures.
    QStringList closeUnattended();
    // The same close asked for from outside (a termination signal, the end of the desktop
    // session), then closedUnattended() tells that the program may end. While an entry is being carried out the posting
    // stops first, its entry logged and removed, and the close follows right after.
    void closeUnattendedWhenIdle();
    void Btn_ExitClick();
    QString GetApplicationNameAndVersion() const;
    QString MakeIniFileName(const QString &caption, const QString &extension, bool forWriting);

    // Runner
    bool CheckSche();
    void Timer1Timer();
    void Btn_RunClick();

    // Browser automation
    void SubCommentChrome(QString comment, QString url);
    void Btn_ExecClick();
    int SubChromeEnd(); // how many windows were asked to close

    // Schedule editing
    void Btn_ScheClick();
    void Btn_AddClick();
    void Btn_UpdClick();
    void Btn_DelClick();

    // For the windows' collaborators and tests
    Ui::TFormMain &controls() { return *ui; }
    ScheduleList &schedule() { return m_schedule; }
    TFormText *formText();
    QTimer *Timer1 = nullptr;
    QSystemTrayIcon *TrayIcon1 = nullptr;
    // The status bar's second section: what became of the last carried-out entries.
    OutcomeLabel *LabelOutcome = nullptr;
    bool isRunning() const { return m_runner.isRunning(); }
    Runner &runner() { return m_runner; }
    Separators separators() const;

signals:
    // closeUnattendedWhenIdle() has closed the window: the program ends.
    void closedUnattended();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpControls();
    void setUpIcons();
    void connectHandlers();
    void restoreInterruptedSaves();
    void loadSettings();
    void saveSettings();
    void loadSchedule();
    void saveSchedule();
    void leaveFileAlone(const QString &path, const QString &message);
    QString scheduleFileName();
    void startTimer1();
    void setPanelColours(const QColor &background, const QColor &text);
    void showPanel(Runner::Panel panel);
    void showOutcome(const PostRecord &record);
    void writePostLog(const PostRecord &record);
    QString postLogFileName();
    void openPostLog();
    void closeWhenIdle();
    std::optional<ScheduleList::EntryId> selectedEntry() const;

    Platform &m_platform;
    std::unique_ptr<Ui::TFormMain> ui;
    ScheduleList m_schedule;
    Runner m_runner;
    TFormText *m_formText = nullptr;
    // A schedule file that could not be read at start-up: its entries were never shown, so it is
    // not overwritten at the close.
    QString m_unreadableSchedule;
    // Unreadable files that a close has already refused to overwrite, telling the user; the next
    // close leaves them as they are and goes on.
    QStringList m_filesLeftAlone;
    bool m_closedUnattended = false;
    bool m_iconsSet = false;
    bool m_tickFailureBoxOpen = false;
    // A close asked for while an entry was being carried out, done right after it.
    enum class PendingClose { None, Attended, Unattended };
    PendingClose m_pendingClose = PendingClose::None;
};
