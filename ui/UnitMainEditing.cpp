// Schedule editing: guide generation and the entry editor.
#include "UnitMain.h"

#include "GuideSchedule.h"
#include "IntegerText.h"
#include "UnitText.h"
#include "ui_UnitMain.h"

#include <QItemSelectionModel>

namespace {

const QString writeCommand = QStringLiteral("書込");
const QString endCommand = QStringLiteral("終了");
const QString historyExtension = QStringLiteral(".Text");

// The list re-sorts when the date-time text is set; the other fields then go through the id.
void appendEntry(ScheduleList &list, const QString &dateTime, const QString &command, const QString &comment,
                 const QString &url)
{
    const ScheduleList::EntryId id = list.append();
    list.setDateTimeText(id, dateTime);
    list.setSubItem(id, ScheduleList::Command, command);
    list.setSubItem(id, ScheduleList::Comment, comment);
    list.setSubItem(id, ScheduleList::Url, url);
}

} // namespace

ScheduleList::EntryId TFormMain::selectedEntry(bool *found) const
{
    const QModelIndexList rows = ui->ListView1->selectionModel()->selectedRows();
    *found = !rows.isEmpty();
    return *found ? m_schedule.idAt(rows.first().row()) : 0;
}

QString TFormMain::selectedEntryText(ScheduleList::Field field) const
{
    bool found = false;
    const ScheduleList::EntryId id = selectedEntry(&found);
    return found ? m_schedule.text(id, field) : QString();
}

void TFormMain::Btn_ScheClick()
{
    const Separators seps = separators();
    // The pickers' seconds are dropped by going through the date-time text.
    const QString startText =
        DateTimeText::format(QDateTime(ui->DateTimePicker1->date(), ui->DateTimePicker2->time(), Qt::UTC), seps);
    const QDateTime start = readDateTimeText(startText, seps);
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
        appendEntry(m_schedule, entries.writeDateTime, writeCommand, entries.comment, ui->EditURL->text());
        appendEntry(m_schedule, entries.endDateTime, endCommand, QString(), ui->EditURL->text());
    }
    CheckSche();
}

void TFormMain::Btn_AddClick()
{
    TFormText &dialog = *m_formText;
    dialog.loadHistory(MakeIniFileName(QString(), historyExtension, false));
    dialog.setPickers(m_platform.now());
    if (m_platform.execDialog(dialog) == QDialog::Accepted) {
        const QString comment = dialog.commitComment();
        dialog.saveHistory(MakeIniFileName(QString(), historyExtension, true));
        appendEntry(m_schedule, dialog.dateTimeText(separators()), dialog.commandText(), comment,
                    ui->EditURL->text());
    }
    CheckSche();
}

void TFormMain::Btn_UpdClick()
{
    bool found = false;
    const ScheduleList::EntryId entry = selectedEntry(&found);
    if (!found)
        return;
    const QString dateTimeText = m_schedule.text(entry, ScheduleList::DateTime);
    TFormText &dialog = *m_formText;
    dialog.loadHistory(MakeIniFileName(QString(), historyExtension, false));
    dialog.setComment(m_schedule.text(entry, ScheduleList::Comment));
    const QDateTime when = readDateTimeText(dateTimeText, separators());
    if (!dialog.canShowDate(when.date()))
        throw AppError(QStringLiteral("'%1' は日付または時刻ではありません").arg(dateTimeText));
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
    bool found = false;
    const ScheduleList::EntryId entry = selectedEntry(&found);
    if (found)
        m_schedule.remove(entry);
}
