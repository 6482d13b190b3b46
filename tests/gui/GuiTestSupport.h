#pragma once

#include "FakePlatform.h"
#include "UnitMain.h"
#include "UnitText.h"
#include "ui_UnitMain.h"
#include "ui_UnitText.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A main window on the fake platform, with its executable (and so its files) in a fresh
// temporary folder.
struct MainWindowFixture {
    QTemporaryDir dir;
    FakePlatform platform;
    std::unique_ptr<TFormMain> window;

    MainWindowFixture();
    // Path of a file beside the executable, e.g. file("_taro.lst").
    QString file(const QString &suffix) const;
    void writeFile(const QString &suffix, const QByteArray &bytes) const;
    QByteArray readFile(const QString &suffix) const;
    // The bytes the program writes for the text in its schedule and settings files: UTF-8 on
    // Linux, the ANSI code page on Windows.
    static QByteArray systemBytes(const QString &text);
    // Creates the window; files written before are loaded by its start-up.
    TFormMain &start();
    Ui::TFormMain &controls() { return window->controls(); }
    ScheduleList &schedule() { return window->schedule(); }
    // The schedule as "date-time|command|comment|url|notice" lines.
    QStringList rows() const;
    void addEntry(const QString &dateTime, const QString &command, const QString &comment = QString(),
                  const QString &url = QString());

    // --- schedule editing ---
    // Answers the next modal dialog, which must be the entry editor.
    void answerEntryEditor(std::function<int(TFormText &)> answer);
    void selectRow(int row);
    // The standard error boxes shown so far, as "error [caption] text".
    QStringList errors() const { return platform.logWith(QStringLiteral("error ")); }
    // Starts the runner on an entry due a minute from now, then lets that minute pass without a
    // tick: the next CheckSche stops the runner, so isRunning() tells whether it was called.
    void startRunnerWithDueEntry();
};
