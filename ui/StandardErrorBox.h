#pragma once

#include "AppError.h"
#include "Platform.h"

#include <QString>

#include <exception>

class QWidget;

// The text the standard error box shows: a full stop is appended when the message's last
// character comes after the full stop in code order.
QString standardErrorText(const QString &message);

void showStandardError(Platform &platform, QWidget *parent, const QString &message);

// Runs one event handler. Exceptions must not cross Qt's event loop, so a failure ends the
// handler here and is shown in the standard error box; the program goes on. Returns whether
// the handler ran to its end.
template<typename Handler>
bool runHandler(Platform &platform, QWidget *parent, Handler &&handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &error) {
        showStandardError(platform, parent, error.message());
    } catch (const std::exception &error) {
        showStandardError(platform, parent, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showStandardError(platform, parent, QString());
    }
    return false;
}
