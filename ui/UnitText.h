#pragma once

#include "DateTimeText.h"
#include "Platform.h"
#include "TextLineFile.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

namespace Ui {
class TFormText;
}

// The entry editor dialog: date, time, command and comment of one schedule entry, with the
// comment history offered in the comment box.
class TFormText : public QDialog {
    Q_OBJECT

public:
    TFormText(Platform &platform, QWidget *parent = nullptr);
    ~TFormText() override;

    Ui::TFormText &controls() { return *ui; }

    // Comment history, most recent first
    // Empties the history and the comment, then takes the file's lines when there is a file.
    // Throws AppError when the file exists but cannot be read.
    void loadHistory(const QString &path);
    // Moves the comment to the top of the history (as one line) and returns it.
    QString commitComment();
    // Throws AppError when the file cannot be replaced; it then keeps its earlier content.
    void saveHistory(const QString &path) const;
    QStringList history() const;

    // The entry's fields
    void setPickers(const QDateTime &value);
    bool canShowDate(const QDate &date) const;
    QString dateTimeText(const Separators &separators) const;
    // Chooses the command with exactly this text, or none.
    void chooseCommand(const QString &command);
    QString commandText() const;
    void setComment(const QString &comment);
    QString comment() const;

    void Btn_ClearClick();

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Platform &m_platform;
    std::unique_ptr<Ui::TFormText> ui;
    // Saves write in the encoding of the latest file read this run.
    TextEncoding m_historyEncoding = TextEncoding::Ansi;
};
