#pragma once

class QCoreApplication;

// Qt's own texts (context menus, dialog buttons, the calendar's month and day names) in
// Japanese, the language of the windows, whatever the system's language.
void installQtJapanese(QCoreApplication &application);
