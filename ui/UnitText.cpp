#include "UnitText.h"

#include "FormFont.h"
#include "HistoryFile.h"
#include "ScheduleFile.h"
#include "ui_UnitText.h"

#include <QCompleter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// First item with exactly this text (code unit by code unit), or -1.
int indexOfText(const QComboBox &box, const QString &text)
{
    for (int i = 0; i < box.count(); ++i) {
        if (box.itemText(i) == text)
            return i;
    }
    return -1;
}

} // namespace

TFormText::TFormText(Platform &platform, QWidget *parent)
    : QDialog(parent), m_platform(platform), ui(std::make_unique<Ui::TFormText>())
{
    ui->setupUi(this);
    applyFormFont(this, 16);
    // The picker's default lower bound (1752) would silently move an older entry's date.
    ui->DateTimePicker1->setMinimumDate(QDate(100, 1, 1));
    // A case-insensitive completer would swap a typed comment for a history item that differs only in case.
    if (QCompleter *completer = ui->ComboBoxText->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    connect(ui->Btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Btn_Clear, &QPushButton::clicked, this, &TFormText::Btn_ClearClick);
}

TFormText::~TFormText() = default;

void TFormText::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // The frame's size is known once the dialog has been shown; until then the client size stands in.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

void TFormText::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // No default button either: Enter presses only the button that has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormText::loadHistory(const QString &path)
{
    QComboBox &box = *ui->ComboBoxText;
    box.clear();
    box.setEditText(QString());
    const TextLines file = HistoryFile::load(path);
    if (!file.fromFile)
        return;
    m_historyEncoding = file.encoding;
    box.addItems(file.lines);
    // Adding items chooses the first one; the comment stays empty until the caller sets it.
    box.setCurrentIndex(-1);
    box.setEditText(QString());
}

QString TFormText::commitComment()
{
    QComboBox &box = *ui->ComboBoxText;
    // A line break would come back from the file as two comments, and a schedule field is one line.
    const QString comment = toSingleLineField(box.currentText());
    const int existing = indexOfText(box, comment);
    if (existing >= 0)
        box.removeItem(existing);
    box.insertItem(0, comment);
    box.setCurrentIndex(0);
    box.setEditText(comment);
    return comment;
}

void TFormText::saveHistory(const QString &path) const
{
    HistoryFile::save(path, history(), m_historyEncoding);
}

QStringList TFormText::history() const
{
    QStringList items;
    for (int i = 0; i < ui->ComboBoxText->count(); ++i)
        items << ui->ComboBoxText->itemText(i);
    return items;
}

void TFormText::setPickers(const QDateTime &value)
{
    ui->DateTimePicker1->setDate(value.date());
    ui->DateTimePicker2->setTime(value.time());
}

bool TFormText::canShowDate(const QDate &date) const
{
    return date >= ui->DateTimePicker1->minimumDate() && date <= ui->DateTimePicker1->maximumDate();
}

QString TFormText::dateTimeText(const Separators &separators) const
{
    return DateTimeText::format(QDateTime(ui->DateTimePicker1->date(), ui->DateTimePicker2->time(), Qt::UTC),
                                separators);
}

void TFormText::chooseCommand(const QString &command)
{
    ui->ComboBoxCmd->setCurrentIndex(indexOfText(*ui->ComboBoxCmd, command));
}

QString TFormText::commandText() const
{
    return ui->ComboBoxCmd->currentIndex() < 0 ? QString() : ui->ComboBoxCmd->currentText();
}

void TFormText::setComment(const QString &comment)
{
    ui->ComboBoxText->setEditText(comment);
}

QString TFormText::comment() const
{
    return ui->ComboBoxText->currentText();
}

void TFormText::Btn_ClearClick()
{
    QComboBox &box = *ui->ComboBoxText;
    const QString comment = box.currentText();
    const int existing = indexOfText(box, comment);
    if (existing < 0)
        return;
    // Removing the chosen item would put another item's text into the comment box.
    box.removeItem(existing);
    box.setEditText(comment);
}
