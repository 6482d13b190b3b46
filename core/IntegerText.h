#pragma once

#include <QString>

// Reads an edit box's text as a signed 32-bit decimal number; throws AppError
// "'<text>' は整数ではありません" when it is not one.
int toInteger(const QString &text);
