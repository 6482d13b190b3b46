#include "OutcomeLabel.h"

#include <QMouseEvent>

namespace {

const QString problemMark = QStringLiteral("⚠ ");

} // namespace

OutcomeLabel::OutcomeLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("書き込みの結果"));
}

void OutcomeLabel::add(const PostRecord &record, const QString &time)
{
    m_history.prepend({time, record});
    if (m_history.size() > historySize)
        m_history.removeLast();
    if (record.problem)
        m_unseenProblem = 0;
    else if (m_unseenProblem >= 0)
        m_unseenProblem = m_unseenProblem + 1 < m_history.size() ? m_unseenProblem + 1 : -1;
    refresh();
}

void OutcomeLabel::markSeen()
{
    if (m_unseenProblem < 0)
        return;
    m_unseenProblem = -1;
    refresh();
}

void OutcomeLabel::refresh()
{
    if (m_history.isEmpty())
        return;
    const Shown &shown = m_history.at(m_unseenProblem >= 0 ? m_unseenProblem : 0);
    const QString text
        = (shown.record.problem ? problemMark : QString()) + shown.time + QStringLiteral("  ") + shown.record.outcome;
    setText(fontMetrics().elidedText(text, Qt::ElideRight, width()));
    setStyleSheet(m_unseenProblem >= 0 ? QStringLiteral("color: #c00000;") : QString());

    QStringList lines;
    for (const Shown &entry : m_history) {
        lines << (entry.record.problem ? problemMark : QString()) + entry.time + QStringLiteral("  ")
                + entry.record.dateTime + QStringLiteral("  ") + entry.record.outcome;
    }
    lines << QStringLiteral("クリック (Ctrl+L) で記録ファイルを開きます");
    setToolTip(lines.join(u'\n'));
}

void OutcomeLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    markSeen();
}

void OutcomeLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    markSeen();
    emit clicked();
}

void OutcomeLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}
