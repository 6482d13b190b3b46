#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// KWin's window list, and requests to its windows, through small KWin scripts loaded over
// D-Bus. Each script reports back by calling a D-Bus object of ours with the windows it saw:
// their ids, processes, titles and which one is active.
class KWinScripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fanroomposter.KWinReport")

public:
    KWinScripting();
    ~KWinScripting() override;

    // Whether our report object could be put on the session bus.
    bool isAvailable() const { return m_registered; }
    // Carries out the action ("list", "activate", "close" or "maximise") on the window with
    // KWin's id target, and returns the windows as the script saw them: objects with "id",
    // "pid", "title", "active" and "x11". Nothing when KWin did not run the script or answer.
    std::optional<QJsonArray> run(const QString &action, const QString &target = QString());

public Q_SLOTS:
    // Called by the scripts over D-Bus.
    Q_SCRIPTABLE void report(const QString &token, const QString &windows);

private:
    QTemporaryDir m_scriptDir;
    bool m_registered = false;
    int m_count = 0;
    QString m_awaited;
    std::optional<QJsonArray> m_answer;
};
