#include "IntegerText.h"

#include "AppError.h"

int toInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = !trimmed.isEmpty() && trimmed.back().isDigit();
    int value = 0;
    if (ok) {
        for (const QChar c : trimmed.mid(trimmed.front() == u'+' || trimmed.front() == u'-' ? 1 : 0)) {
            if (c < u'0' || c > u'9')
                ok = false;
        }
    }
    if (ok)
        value = trimmed.toInt(&ok, 10);
    if (!ok)
        throw AppError(QStringLiteral("'%1' は整数ではありません").arg(text));
    return value;
}
