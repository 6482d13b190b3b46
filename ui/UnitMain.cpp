#include "UnitMain.h"

#include "AppIcon.h"
#include "AppIdentity.h"
#include "FileNaming.h"
#include "FormFont.h"
#include "GuideSchedule.h"
#include "IniFile.h"
#include "IntegerText.h"
#include "Logging.h"
#include "MainSettings.h"
#include "OutcomeLabel.h"
#include "PostLog.h"
#include "RecoveryCopy.h"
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
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace {

const QString scheduleExtension = QStringLiteral(".lst");
const QString historyExtension = QStringLiteral(".Text");
const QString postLogExtension = QStringLiteral(".log");
const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

} // namespace

TFormMain::TFormMain(Platform &platform, QWidget *parent)
    : QWidget(parent), m_platform(platform), ui(std::make_unique<Ui::TFormMain>()),
      m_schedule([&platform](const QString &a, const QString &b) { return platform.compareLocale(a, b); }),
      m_runner(platform, m_schedule,
               Runner::Settings{[this] { return ui->EditWrt->text(); }, [this] { return ui->EditChrome->text(); }},
               [this](const PostRecord &record) { writePostLog(record); })
{
    // The form's font comes first, so each control lays out its text once, in that font.
    applyFormFont(this, 16);
    ui->setupUi(this);
    setUpControls();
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

    LabelOutcome = new OutcomeLabel(this);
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
    connect(&m_runner, &Runner::clockChanged, ui->PanelTime, &QLabel::setText);
    connect(&m_runner, &Runner::panelChanged, this, &TFormMain::showPanel);
    connect(&m_runner, &Runner::runningChanged, this,
            [this](bool running) { ui->Btn_Run->setText(running ? QStringLiteral("停止") : QStringLiteral("開始")); });
    connect(&m_runner, &Runner::outcomeRecorded, this, &TFormMain::showOutcome);
    const auto openPostLog = [this] { runHandler(m_platform, this, [this] { this->openPostLog(); }); };
    connect(LabelOutcome, &OutcomeLabel::clicked, this, openPostLog);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+L")), this), &QShortcut::activated, this, openPostLog);
}

Separators TFormMain::separators() const
{
    return Separators{m_platform.dateSeparator(), m_platform.timeSeparator()};
}

void TFormMain::FormCreate()
{
    m_platform.keepAwake();
    ui->StatusBar1->showMessage(GetApplicationNameAndVersion());
    restoreInterruptedSaves();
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
        qCWarning(logFiles).noquote() << QCoreApplication::applicationName() + QStringLiteral(": ") + failure;
    m_closedUnattended = true;
    close();
    return failures;
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // A posting lets clicks through: a close there waits until the posting has stopped and its
    // entry is out of the schedule, so the saved schedule never brings a posted entry back.
    if (!m_closedUnattended && m_runner.isCarryingOut()) {
        event->ignore();
        if (m_pendingClose == PendingClose::None)
            m_pendingClose = PendingClose::Attended;
        m_runner.requestTermination();
        return;
    }
    if (m_closedUnattended || runHandler(m_platform, this, [this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TFormMain::closeUnattendedWhenIdle()
{
    m_pendingClose = PendingClose::Unattended;
    if (m_runner.isCarryingOut())
        m_runner.requestTermination();
    else
        closeWhenIdle();
}

void TFormMain::closeWhenIdle()
{
    const PendingClose pending = std::exchange(m_pendingClose, PendingClose::None);
    if (pending == PendingClose::Unattended) {
        closeUnattended();
        emit closedUnattended();
        return;
    }
    // The user's close: a file that cannot be saved keeps the window open, and the runner on.
    m_runner.cancelTermination();
    startTimer1();
    close();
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

// A save in place that did not finish (the program was killed, the power failed) is settled
// before the files are read, so that a torn file is never loaded.
void TFormMain::restoreInterruptedSaves()
{
    QStringList files;
    for (const QString &extension : {QStringLiteral(".INI"), QStringLiteral(".lst"), historyExtension})
        files.append(MakeIniFileName(QString(), extension, false));
    if (const QString told = RecoveryCopy::restoreInterruptedSaves(files); !told.isEmpty())
        m_platform.showInformation(this, AppIdentity::title(), told);
}

void TFormMain::loadSettings()
{
    const IniFile ini(MakeIniFileName(AppIdentity::title(), QStringLiteral(".INI"), false));
    MainSettings::load(ini, *this, *ui);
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
    MainSettings::save(ini, *this, *ui);
    ini.commit();
}

QString TFormMain::scheduleFileName()
{
    return MakeIniFileName(QString(), scheduleExtension, true);
}

void TFormMain::loadSchedule()
{
    const QString path = MakeIniFileName(QString(), scheduleExtension, false);
    if (!QFileInfo(path).isFile())
        return;
    try {
        ScheduleFile::loadInto(path, m_schedule);
    } catch (const AppError &) {
        m_unreadableSchedule = path;
        throw;
    }
}

void TFormMain::saveSchedule()
{
    const QString path = scheduleFileName();
    // Writing this run's list over a file that could not be read would lose the entries in it.
    // When it has become readable they join the list; while it is not, it stays as it is. An
    // unreadable shared file is never the one written, so the per-user file is saved as usual.
    if (path == m_unreadableSchedule) {
        try {
            ScheduleFile::loadInto(path, m_schedule);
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
    Timer1->start(m_runner.msUntilNextTick());
}

bool TFormMain::CheckSche()
{
    return m_runner.CheckSche();
}

void TFormMain::Btn_RunClick()
{
    if (m_runner.toggle())
        return;
    m_platform.showInformation(this, QStringLiteral("情報"),
                               QStringLiteral("先頭の項目 (%1) の時刻を過ぎているため開始できません。"
                                              "その項目を削除するか、時刻を変更してください。")
                                   .arg(m_schedule.textAt(0, ScheduleList::DateTime)));
}

void TFormMain::Timer1Timer()
{
    Timer1->stop();
    const QStringList failures = m_runner.tick();
    if (m_runner.terminationPending()) {
        closeWhenIdle();
        return;
    }
    // The clock goes on while a box is open: an unattended runner must not wait for an OK.
    startTimer1();
    for (const QString &failure : failures) {
        // The ticks that run while a box is open open no second one.
        if (m_tickFailureBoxOpen)
            break;
        m_tickFailureBoxOpen = true;
        showStandardError(m_platform, this, failure);
        m_tickFailureBoxOpen = false;
    }
}

void TFormMain::showPanel(Runner::Panel panel)
{
    switch (panel) {
    case Runner::Panel::Stopped:
        setPanelColours(Qt::white, Qt::black);
        break;
    case Runner::Panel::Waiting:
        setPanelColours(green, Qt::white);
        break;
    case Runner::Panel::Announcing:
        setPanelColours(red, Qt::white);
        break;
    }
}

void TFormMain::showOutcome(const PostRecord &record)
{
    LabelOutcome->add(record, DateTimeText::formatClock(record.when.time(), separators()));
}

QString TFormMain::postLogFileName()
{
    return FileNaming::besideSchedule(scheduleFileName(), postLogExtension);
}

void TFormMain::writePostLog(const PostRecord &record)
{
    PostLog::append(postLogFileName(), record);
}

void TFormMain::openPostLog()
{
    const QString path = postLogFileName();
    if (!QFileInfo(path).isFile()) {
        m_platform.showInformation(
            this, QStringLiteral("情報"),
            QStringLiteral("まだ書き込みの記録はありません (%1)。").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!m_platform.openFile(path))
        throw AppError(
            QStringLiteral("記録ファイル %1 を開けるプログラムがありません").arg(QDir::toNativeSeparators(path)));
}

// --- Browser automation ---

// Taken by value: the posting lets waiting events through, and one of them may remove the entry
// whose texts a caller would otherwise have lent.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void TFormMain::SubCommentChrome(QString comment, QString url)
{
    m_runner.browser().postComment(ui->EditChrome->text(), comment, url);
}

void TFormMain::Btn_ExecClick()
{
    m_runner.browser().launch(ui->EditChrome->text(), ui->EditURL->text());
    m_platform.showInformation(this, QStringLiteral("情報"), QStringLiteral("起動しました\n"));
}

int TFormMain::SubChromeEnd()
{
    return m_runner.browser().closeWindows(ui->EditChrome->text());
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
