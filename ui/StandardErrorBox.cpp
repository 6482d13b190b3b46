#include "StandardErrorBox.h"

namespace {

QString &titleStorage()
{
    static QString title = QStringLiteral("KIRAVOX ファンルーム書き込み");
    return title;
}

} // namespace

QString applicationTitle()
{
    return titleStorage();
}

void setApplicationTitle(const QString &title)
{
    titleStorage() = title;
}

QString standardErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void showStandardError(Platform &platform, QWidget *parent, const QString &message)
{
    platform.showError(parent, applicationTitle(), standardErrorText(message));
}
