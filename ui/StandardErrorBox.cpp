#include "StandardErrorBox.h"

#include "AppIdentity.h"

QString standardErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void showStandardError(Platform &platform, QWidget *parent, const QString &message)
{
    platform.showError(parent, AppIdentity::title(), standardErrorText(message));
}
