#include "UnitMain.h"

#include "AppIcon.h"
#include "AppIdentity.h"
#include "BrowserAutomation.h"
#include "FileNaming.h"
#include "FormFont.h"
#include "GuideSchedule.h"
#include "IniFile.h"
#include "IntegerText.h"
#include "PostLog.h"
#include "RunnerDecision.h"
#include "ScheduleCommands.h"
#include "ScheduleFile.h"
#include "StandardErrorBox.h"
#include "UnitText.h"
#include "VersionText.h"
#include "ui_UnitMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace {

const QString defaultRoomUrl = QStringLiteral("https://www.kiravox.example/room/fan_club?room_id=");

// The browser's real executable: the window close at an end entry recognises the browser's
// windows by their process's executable, which a wrapper script would not match.
QString defaultBrowserPath()
{
#ifdef Q_OS_WIN
    // Chrome installs itself as a 64-bit program nowadays, under Program Files.
    const QString chrome32 = QStringLiteral("C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe");
    const QString chrome64 = QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe");
    if (!QFileInfo(chrome32).isFile() && QFileInfo(chrome64).isFile())
        return chrome64;
    return chrome32;
#else
    const QString chrome = QStringLiteral("/opt/google/chrome/chrome");
    const QString chromium = QStringLiteral("/usr/lib/chromium/chromium");
    if (!QFileInfo(chrome).isFile() && QFileInfo(chromium).isFile())
        return chromium;
    return chrome;
#endif
}

const QString historyExtension = QStringLiteral(".Text");
const QString postLogExtension = QStringLiteral(".log");
const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

// Margin after the whole second, so the tick never lands just before it.
constexpr int tickMarginMs = 3;

} // namespace

TFormMain::TFormMain(Platform &platform, QWidget *parent)
    : QWidget(parent), m_platform(platform), ui(std::make_unique<Ui::TFormMain>()),
      m_schedule([&platform](const QString &a, const QString &b) { return platform.compareLocale(a, b); })
{
    // The form's font comes first, so each control lays out its text once, in that font.
    applyFormFont(this, 16);
    ui->setupUi(this);
    setUpControls();
    Running = false;
    connectHandlers();
    runHandler(m_platform, this, [this] { FormCreate(); });
}

TFormMain::~TFormMain() = default;

// Made when first asked for: the window is shown sooner without it.
TFormText *TFormMain::formText()
{
    if (!m_formText)
        m_formText = new TFormText(m_platform, this);
    return m_formText;
}

void TFormMain::setUpControls()
{
    applyFormFont(ui->PanelTime, 27);
    setFixedSize(884, 489);

    auto *digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit *edit : {ui->EditPre, ui->EditFull1st, ui->EditFull2nd, ui->EditSemi1st, ui->EditWrt})
        edit->setValidator(digitsOnly);

    ui->ListView1->setModel(&m_schedule);
    QHeaderView *header = ui->ListView1->horizontalHeader();
    const int widths[] = {150, 50, 0, 150, 50};
    for (int column = 0; column < ScheduleList::FieldCount; ++column) {
        if (column == ScheduleList::Comment)
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        else
            ui->ListView1->setColumnWidth(column, widths[column]);
    }
    // The update and delete buttons act on the selection, so it stays visible without focus.
    QPalette palette = ui->ListView1->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ui->ListView1->setPalette(palette);

    setPanelColours(Qt::white, Qt::black);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    startTimer1();

    LabelOutcome = new QLabel(this);
    LabelOutcome->setObjectName(QStringLiteral("LabelOutcome"));
    LabelOutcome->setFixedWidth(270); // the version text keeps the rest
    ui->StatusBar1->addPermanentWidget(LabelOutcome);

    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(AppIdentity::title());
    // A window that starts minimised or on another desktop is not painted; its icons come anyway.
    QTimer::singleShot(1000, this, &TFormMain::setUpIcons);
}

// Decoding the icon's pictures and asking the desktop for its tray (a round trip on the session
// bus) cost close to a tenth of the start-up, and the window can be shown without either.
bool TFormMain::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !m_iconsSet)
        QTimer::singleShot(0, this, &TFormMain::setUpIcons);
    return handled;
}

void TFormMain::setUpIcons()
{
    if (m_iconsSet)
        return;
    m_iconsSet = true;
    const QIcon icon = appIcon();
    setWindowIcon(icon);
    TrayIcon1->setIcon(icon);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        TrayIcon1->show();
}

void TFormMain::connectHandlers()
{
    const auto handle = [this](QPushButton *button, void (TFormMain::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runHandler(m_platform, this, [&] { (this->*handler)(); }); });
    };
    handle(ui->Btn_Exit, &TFormMain::Btn_ExitClick);
    handle(ui->Btn_Run, &TFormMain::Btn_RunClick);
    handle(ui->Btn_Exec, &TFormMain::Btn_ExecClick);
    handle(ui->Btn_Sche, &TFormMain::Btn_ScheClick);
    handle(ui->Btn_Add, &TFormMain::Btn_AddClick);
    handle(ui->Btn_Upd, &TFormMain::Btn_UpdClick);
    handle(ui->Btn_Del, &TFormMain::Btn_DelClick);
    connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);
}

Separators TFormMain::separators() const
{
    return Separators{m_platform.dateSeparator(), m_platform.timeSeparator()};
}

void TFormMain::FormCreate()
{
    m_platform.keepAwake();
    ui->StatusBar1->showMessage(GetApplicationNameAndVersion());
    loadSettings();
    const QDateTime now = m_platform.now();
    ui->DateTimePicker1->setDate(now.date());
    ui->DateTimePicker2->setTime(now.time());
    loadSchedule();
}

void TFormMain::FormClose()
{
    saveSettings();
    saveSchedule();
}

QStringList TFormMain::closeUnattended()
{
    if (m_closedUnattended)
        return {};
    QStringList failures;
    // Unlike FormClose, a failed settings write does not keep the schedule from being saved.
    for (void (TFormMain::*save)() : {&TFormMain::saveSettings, &TFormMain::saveSchedule}) {
        try {
            (this->*save)();
        } catch (const AppError &error) {
            failures.append(error.message());
        }
    }
    for (const QString &failure : failures)
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(failure));
    m_closedUnattended = true;
    close();
    return failures;
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (m_closedUnattended || runHandler(m_platform, this, [this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TFormMain::Btn_ExitClick()
{
    close();
}

QString TFormMain::GetApplicationNameAndVersion() const
{
    return versionText(m_platform.versionInfo());
}

QString TFormMain::MakeIniFileName(const QString &caption, const QString &extension, bool forWriting)
{
    const QString user = m_platform.logonName();
    if (!caption.isEmpty())
        setWindowTitle(user.isEmpty() ? caption : caption + u'(' + user + u')');
    return FileNaming::fileName(m_platform.executablePath(), user, extension, forWriting);
}

void TFormMain::loadSettings()
{
    const IniFile ini(MakeIniFileName(AppIdentity::title(), QStringLiteral(".INI"), false));
    const int top = ini.readInteger(QStringLiteral("Form"), QStringLiteral("Top"), 0);
    const int left = ini.readInteger(QStringLiteral("Form"), QStringLiteral("Left"), 0);
    move(left, top);
    ui->EditChrome->setText(ini.readString(QStringLiteral("Cmd"), QStringLiteral("Chrome"), defaultBrowserPath()));
    ui->EditURL->setText(ini.readString(QStringLiteral("Cmd"), QStringLiteral("URL"), defaultRoomUrl));
    ui->EditFull1st->setText(ini.readString(QStringLiteral("Full"), QStringLiteral("1st"), QString::number(105)));
    ui->EditFull2nd->setText(ini.readString(QStringLiteral("Full"), QStringLiteral("2nd"), QString::number(45)));
    ui->EditSemi1st->setText(ini.readString(QStringLiteral("Semi"), QStringLiteral("1st"), QString::number(55)));
    ui->EditPre->setText(ini.readString(QStringLiteral("Wrt"), QStringLiteral("Pre"), QString::number(2)));
    if (ini.readBool(QStringLiteral("Kind"), QStringLiteral("Star"), true))
        ui->RB_Star->setChecked(true);
    else
        ui->RB_Free->setChecked(true);
    ui->EditWrt->setText(ini.readString(QStringLiteral("FAN"), QStringLiteral("WRT"), QStringLiteral("20")));
}

void TFormMain::saveSettings()
{
    const QString path = MakeIniFileName(QString(), QStringLiteral(".INI"), true);
    IniFile ini(path);
    if (!ini.unreadableReason().isEmpty()) {
        leaveFileAlone(
            path,
            QStringLiteral("%1 に書き込めません。ファイルを読めないため (%2)、上書きせずにそのままにしてあります。"
                           "このままもう一度閉じると、設定を保存せずに終了します")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), ini.unreadableReason()));
        return;
    }
    ini.writeInteger(QStringLiteral("Form"), QStringLiteral("Top"), pos().y());
    ini.writeInteger(QStringLiteral("Form"), QStringLiteral("Left"), pos().x());
    ini.writeString(QStringLiteral("Cmd"), QStringLiteral("Chrome"), ui->EditChrome->text());
    ini.writeString(QStringLiteral("Cmd"), QStringLiteral("URL"), ui->EditURL->text());
    ini.writeString(QStringLiteral("Full"), QStringLiteral("1st"), ui->EditFull1st->text());
    ini.writeString(QStringLiteral("Full"), QStringLiteral("2nd"), ui->EditFull2nd->text());
    ini.writeString(QStringLiteral("Semi"), QStringLiteral("1st"), ui->EditSemi1st->text());
    ini.writeString(QStringLiteral("Wrt"), QStringLiteral("Pre"), ui->EditPre->text());
    ini.writeBool(QStringLiteral("Kind"), QStringLiteral("Star"), ui->RB_Star->isChecked());
    ini.writeString(QStringLiteral("FAN"), QStringLiteral("WRT"), ui->EditWrt->text());
    ini.commit();
}

void TFormMain::loadSchedule()
{
    const QString path = MakeIniFileName(QString(), QStringLiteral(".lst"), false);
    if (!QFileInfo(path).isFile())
        return;
    try {
        m_schedule.appendRecords(ScheduleFile::load(path));
    } catch (const AppError &) {
        m_unreadableSchedule = path;
        throw;
    }
}

void TFormMain::saveSchedule()
{
    const QString path = MakeIniFileName(QString(), QStringLiteral(".lst"), true);
    // Writing this run's list over a file that could not be read would lose the entries in it.
    // When it has become readable they join the list; while it is not, it stays as it is. An
    // unreadable shared file is never the one written, so the per-user file is saved as usual.
    if (path == m_unreadableSchedule) {
        try {
            m_schedule.appendRecords(ScheduleFile::load(path));
            m_unreadableSchedule.clear();
        } catch (const AppError &error) {
            leaveFileAlone(path,
                           QStringLiteral("スケジュールを保存していません。%1上書きすると読めない内容が失われるため、"
                                          "ファイルはそのままにしてあります。読めるようにしてから閉じ直すと、"
                                          "その内容とあわせて保存します。このままもう一度閉じると、"
                                          "スケジュールを保存せずに終了します")
                               .arg(error.message()));
            return;
        }
    }
    ScheduleFile::save(path, m_schedule);
}

void TFormMain::leaveFileAlone(const QString &path, const QString &message)
{
    // Told once, the user may leave without saving the file instead of being stuck with the window.
    if (m_filesLeftAlone.contains(path))
        return;
    m_filesLeftAlone.append(path);
    throw AppError(message);
}

void TFormMain::setPanelColours(const QColor &background, const QColor &text)
{
    QPalette palette = ui->PanelTime->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    ui->PanelTime->setPalette(palette);
}

// --- The runner ---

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
    if (CheckSche()) {
        m_platform.showInformation(this, QStringLiteral("情報"),
                                   QStringLiteral("先頭の項目 (%1) の時刻を過ぎているため開始できません。"
                                                  "その項目を削除するか、時刻を変更してください。")
                                       .arg(m_schedule.textAt(0, ScheduleList::DateTime)));
        return;
    }
    Running = true;
    ui->Btn_Run->setText(QStringLiteral("停止"));
    m_shownTickFailure.clear();
}

void TFormMain::Timer1Timer()
{
    Timer1->stop();
    std::optional<QString> failure;
    try {
        runTick();
    } catch (const AppError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // The clock goes on while a box is open: an unattended runner must not wait for an OK.
    startTimer1();
    if (failure)
        showTickFailure(*failure);
    if (!m_postLogFailure.isEmpty() && !m_postLogFailureShown) {
        m_postLogFailureShown = true;
        showStandardError(m_platform, this, m_postLogFailure);
    }
}

void TFormMain::showTickFailure(const QString &message)
{
    // A failure that persists (an emptied timing box) is shown once, not on every tick, and the
    // ticks that run while its box is open open no second one.
    if (message == m_shownTickFailure || m_tickFailureBoxOpen)
        return;
    m_shownTickFailure = message;
    m_tickFailureBoxOpen = true;
    showStandardError(m_platform, this, message);
    m_tickFailureBoxOpen = false;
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
    const QString command = m_schedule.textAt(0, ScheduleList::Command);
    const int timingSeconds = toInteger(ui->EditWrt->text());
    m_shownTickFailure.clear();
    const TickStep step
        = decideTick(m_platform.now(), m_schedule.textAt(0, ScheduleList::DateTime), command, timingSeconds, seps);
    if (step == TickStep::Waiting)
        return;

    setPanelColours(red, Qt::white);
    if (step == TickStep::Missed) {
        skipMissed(entry);
        return;
    }
    if (m_schedule.textAt(0, ScheduleList::Notice).isEmpty()) {
        m_schedule.setSubItem(entry, ScheduleList::Notice, noticeMark);
        // An unknown command keeps the text of the notice before it.
        if (const QString text = noticeText(command); !text.isEmpty())
            m_balloonText = text;
        m_platform.showBalloon(m_balloonText);
    }
    if (step == TickStep::CarryOut)
        carryOut(entry, command);
}

void TFormMain::carryOut(ScheduleList::EntryId entry, const QString &command)
{
    // Copied first: the user may delete the entry while the posting lets clicks through.
    const ScheduleRecord carried = recordOf(entry);
    QString outcome;
    try {
        if (command == writeCommand) {
            SubCommentChrome(carried.comment, carried.url);
            outcome = postedOutcome();
        } else if (command == endCommand) {
            outcome = closedOutcome(SubChromeEnd());
        }
    } catch (const AppError &error) {
        // The entry goes like any other (the log keeps it) and the runner goes on with the next:
        // unattended, a stopped runner would hold up every later entry.
        outcome = failedOutcome(error.message());
        m_platform.showBalloon(carried.dateTime + u' ' + outcome);
    }
    if (!outcome.isEmpty())
        recordOutcome(carried, outcome);
    m_schedule.remove(entry);
}

void TFormMain::skipMissed(ScheduleList::EntryId entry)
{
    const ScheduleRecord missed = recordOf(entry);
    const QString outcome = missedOutcome();
    m_platform.showBalloon(missed.dateTime + u' ' + outcome);
    recordOutcome(missed, outcome);
    m_schedule.remove(entry);
}

ScheduleRecord TFormMain::recordOf(ScheduleList::EntryId entry) const
{
    return {m_schedule.text(entry, ScheduleList::DateTime), m_schedule.text(entry, ScheduleList::Command),
            m_schedule.text(entry, ScheduleList::Comment), m_schedule.text(entry, ScheduleList::Url)};
}

void TFormMain::recordOutcome(const ScheduleRecord &entry, const QString &outcome)
{
    const QDateTime when = m_platform.now();
    // At a glance the time and the outcome; the entry it concerns on pointing at it.
    const QString time = DateTimeText::formatClock(when.time(), separators());
    LabelOutcome->setToolTip(QStringLiteral("%1  %2  %3").arg(time, entry.dateTime, outcome));
    LabelOutcome->setText(LabelOutcome->fontMetrics().elidedText(time + QStringLiteral("  ") + outcome, Qt::ElideRight,
                                                                 LabelOutcome->width()));
    try {
        PostLog::append(MakeIniFileName(QString(), postLogExtension, true),
                        {when, outcome, entry.dateTime, entry.url, entry.comment});
        m_postLogFailure.clear();
        m_postLogFailureShown = false;
    } catch (const AppError &error) {
        // Shown after the tick, so the box never holds up the runner.
        m_postLogFailure = error.message();
    }
}

// --- Browser automation ---

void TFormMain::SubCommentChrome(QString comment, QString url)
{
    postComment(m_platform, ui->EditChrome->text(), comment, url);
}

void TFormMain::Btn_ExecClick()
{
    launchBrowser(m_platform, ui->EditChrome->text(), ui->EditURL->text());
    m_platform.showInformation(this, QStringLiteral("情報"), QStringLiteral("起動しました\n"));
}

int TFormMain::SubChromeEnd()
{
    return closeBrowserWindows(m_platform, ui->EditChrome->text());
}

// --- Schedule editing ---

std::optional<ScheduleList::EntryId> TFormMain::selectedEntry() const
{
    const QModelIndexList rows = ui->ListView1->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_schedule.idAt(rows.first().row());
}

void TFormMain::Btn_ScheClick()
{
    const Separators seps = separators();
    // The pickers' seconds are dropped by going through the date-time text.
    const QString startText
        = DateTimeText::format(QDateTime(ui->DateTimePicker1->date(), ui->DateTimePicker2->time(), Qt::UTC), seps);
    const QDateTime start = DateTimeText::read(startText, seps);
    const int leadMinutes = toInteger(ui->EditPre->text());

    const struct {
        QCheckBox *ticked;
        QLineEdit *minutes;
        Guide guide;
    } guides[] = {
        {ui->CheckBoxFull1st, ui->EditFull1st, Guide::Full1st},
        {ui->CheckBoxFull2nd, ui->EditFull2nd, Guide::Full2nd},
        {ui->CheckBoxSemi1st, ui->EditSemi1st, Guide::Semi1st},
    };
    for (const auto &guide : guides) {
        if (!guide.ticked->isChecked())
            continue;
        const int guideMinutes = toInteger(guide.minutes->text());
        const GuideEntries entries = makeGuideEntries(start, leadMinutes, guideMinutes,
                                                      guideSuffix(guide.guide, ui->RB_Star->isChecked()), seps);
        m_schedule.append({entries.writeDateTime, writeCommand, entries.comment, ui->EditURL->text()});
        m_schedule.append({entries.endDateTime, endCommand, QString(), ui->EditURL->text()});
    }
    CheckSche();
}

void TFormMain::Btn_AddClick()
{
    TFormText &dialog = *formText();
    dialog.loadHistory(MakeIniFileName(QString(), historyExtension, false));
    dialog.setPickers(m_platform.now());
    if (m_platform.execDialog(dialog) == QDialog::Accepted) {
        const QString comment = dialog.commitComment();
        dialog.saveHistory(MakeIniFileName(QString(), historyExtension, true));
        m_schedule.append({dialog.dateTimeText(separators()), dialog.commandText(), comment, ui->EditURL->text()});
    }
    CheckSche();
}

void TFormMain::Btn_UpdClick()
{
    const std::optional<ScheduleList::EntryId> selected = selectedEntry();
    if (!selected)
        return;
    const ScheduleList::EntryId entry = *selected;
    const QString dateTimeText = m_schedule.text(entry, ScheduleList::DateTime);
    TFormText &dialog = *formText();
    dialog.loadHistory(MakeIniFileName(QString(), historyExtension, false));
    dialog.setComment(m_schedule.text(entry, ScheduleList::Comment));
    const QDateTime when = DateTimeText::read(dateTimeText, separators());
    if (!dialog.canShowDate(when.date()))
        DateTimeText::throwNotADateTime(dateTimeText);
    dialog.setPickers(when);
    dialog.chooseCommand(m_schedule.text(entry, ScheduleList::Command));

    if (m_platform.execDialog(dialog) == QDialog::Accepted) {
        const QString comment = dialog.commitComment();
        dialog.saveHistory(MakeIniFileName(QString(), historyExtension, true));
        // The runner may have carried the entry out while the dialog was open.
        if (m_schedule.contains(entry)) {
            m_schedule.setDateTimeText(entry, dialog.dateTimeText(separators()));
            m_schedule.setSubItem(entry, ScheduleList::Command, dialog.commandText());
            m_schedule.setSubItem(entry, ScheduleList::Comment, comment);
            m_schedule.setSubItem(entry, ScheduleList::Url, ui->EditURL->text());
        } else {
            m_platform.showInformation(this, QStringLiteral("情報"),
                                       QStringLiteral("編集していた項目は実行済みでスケジュールから削除されたため、"
                                                      "変更は反映されませんでした。"));
        }
    }
    CheckSche();
}

void TFormMain::Btn_DelClick()
{
    if (const std::optional<ScheduleList::EntryId> selected = selectedEntry())
        m_schedule.remove(*selected);
}
