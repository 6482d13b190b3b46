#pragma once

#include "Platform.h"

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

private:
    Platform &m_platform;
    std::unique_ptr<Ui::TFormText> ui;
};
