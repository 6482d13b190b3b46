#include "MainSettings.h"

#include "IniFile.h"
#include "ui_UnitMain.h"

#include <QFileInfo>

namespace MainSettings {

namespace {

const QString defaultRoomUrl = QStringLiteral("https://www.kiravox.example/room/fan_club?room_id=");

} // namespace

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

QList<Setting> table(Ui::TFormMain &ui)
{
    return {
        {QStringLiteral("Form"), QStringLiteral("Top"), QStringLiteral("0"), Kind::WindowTop},
        {QStringLiteral("Form"), QStringLiteral("Left"), QStringLiteral("0"), Kind::WindowLeft},
        {QStringLiteral("Cmd"), QStringLiteral("Chrome"), defaultBrowserPath(), Kind::Text, ui.EditChrome},
        {QStringLiteral("Cmd"), QStringLiteral("URL"), defaultRoomUrl, Kind::Text, ui.EditURL},
        {QStringLiteral("Full"), QStringLiteral("1st"), QStringLiteral("105"), Kind::Text, ui.EditFull1st},
        {QStringLiteral("Full"), QStringLiteral("2nd"), QStringLiteral("45"), Kind::Text, ui.EditFull2nd},
        {QStringLiteral("Semi"), QStringLiteral("1st"), QStringLiteral("55"), Kind::Text, ui.EditSemi1st},
        {QStringLiteral("Wrt"), QStringLiteral("Pre"), QStringLiteral("2"), Kind::Text, ui.EditPre},
        {QStringLiteral("Kind"), QStringLiteral("Star"), QStringLiteral("1"), Kind::StarChoice},
        {QStringLiteral("FAN"), QStringLiteral("WRT"), QStringLiteral("20"), Kind::Text, ui.EditWrt},
    };
}

void load(const IniFile &ini, QWidget &window, Ui::TFormMain &ui)
{
    QPoint position = window.pos();
    for (const Setting &setting : table(ui)) {
        switch (setting.kind) {
        case Kind::Text:
            setting.edit->setText(ini.readString(setting.section, setting.key, setting.defaultValue));
            break;
        case Kind::WindowTop:
            position.setY(ini.readInteger(setting.section, setting.key, setting.defaultValue.toInt()));
            break;
        case Kind::WindowLeft:
            position.setX(ini.readInteger(setting.section, setting.key, setting.defaultValue.toInt()));
            break;
        case Kind::StarChoice:
            if (ini.readBool(setting.section, setting.key, setting.defaultValue.toInt() != 0))
                ui.RB_Star->setChecked(true);
            else
                ui.RB_Free->setChecked(true);
            break;
        }
    }
    window.move(position);
}

void save(IniFile &ini, const QWidget &window, Ui::TFormMain &ui)
{
    for (const Setting &setting : table(ui)) {
        switch (setting.kind) {
        case Kind::Text:
            ini.writeString(setting.section, setting.key, setting.edit->text());
            break;
        case Kind::WindowTop:
            ini.writeInteger(setting.section, setting.key, window.pos().y());
            break;
        case Kind::WindowLeft:
            ini.writeInteger(setting.section, setting.key, window.pos().x());
            break;
        case Kind::StarChoice:
            ini.writeBool(setting.section, setting.key, ui.RB_Star->isChecked());
            break;
        }
    }
}

} // namespace MainSettings
