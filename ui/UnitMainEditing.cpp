// Schedule editing: guide generation and the entry editor.
#include "UnitMain.h"

#include "GuideSchedule.h"
#include "IntegerText.h"
#include "ScheduleCommands.h"
#include "UnitText.h"
#include "ui_UnitMain.h"

#include <QItemSelectionModel>

namespace {

const QString historyExtension = QStringLiteral(".Text");

} // namespace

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
    TFormText &dialog = *m_formText;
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
    TFormText &dialog = *m_formText;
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
