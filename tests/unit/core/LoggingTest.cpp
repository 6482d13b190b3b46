// The diagnostics are quiet until switched on.
#include "Logging.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList captured;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    captured << QString::fromLatin1(context.category) + u' ' + message;
}

TEST(Logging, categoriesPrintDebugOnlyWhenSwitchedOnButWarningsAlways)
{
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    captured.clear();
    qCDebug(logPosting) << "quiet";
    qCInfo(logDBus) << "quiet";
    qCWarning(logFiles) << "loud";
    EXPECT_EQ(captured, QStringList("fanroomposter.files loud"));

    QLoggingCategory::setFilterRules(QStringLiteral("fanroomposter.posting.debug=true"));
    captured.clear();
    qCDebug(logPosting) << "window";
    qCDebug(logDesktop) << "still quiet";
    EXPECT_EQ(captured, QStringList("fanroomposter.posting window"));

    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
}

} // namespace
