#pragma once

#include "PostRecord.h"

#include <QLabel>
#include <QList>

// The status bar's outcome section: what became of the last carried-out entries. The text shows
// the latest outcome, except that a failed, missed or interrupted entry stays in view until the
// user has seen it (pointed at or clicked it); the tooltip lists the last outcomes, problems
// marked. A click asks for the post log, where every outcome is kept.
class OutcomeLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr int historySize = 10;

    explicit OutcomeLabel(QWidget *parent = nullptr);
    // The record's time is shown with the clock's separators.
    void add(const PostRecord &record, const QString &time);
    bool hasUnseenProblem() const { return m_unseenProblem >= 0; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Shown {
        QString time;
        PostRecord record;
    };
    void markSeen();
    void refresh();

    QList<Shown> m_history; // the latest first
    int m_unseenProblem = -1; // index in m_history of the problem still to be seen
};
