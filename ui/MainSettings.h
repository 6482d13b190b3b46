#pragma once

#include <QList>
#include <QString>

class IniFile;
class QLineEdit;
class QWidget;

namespace Ui {
class TFormMain;
}

// The main window's settings in the settings file. Each key is named once here, with its
// default and the control that shows it; the load and the save walk the same table, so a key
// can never be written under one spelling and read under another.
namespace MainSettings {

enum class Kind {
    Text, // the text of an edit box
    WindowTop, // the window's position on the screen
    WindowLeft,
    StarChoice, // which of the two guide kinds is chosen: 1 for the star guide
};

struct Setting {
    QString section;
    QString key;
    QString defaultValue;
    Kind kind;
    QLineEdit *edit = nullptr; // for Kind::Text
};

QList<Setting> table(Ui::TFormMain &ui);

void load(const IniFile &ini, QWidget &window, Ui::TFormMain &ui);
void save(IniFile &ini, const QWidget &window, Ui::TFormMain &ui);

// The browser to start when the settings name none: Chrome where it is installed, else Chromium.
QString defaultBrowserPath();

} // namespace MainSettings
