#pragma once

#include <QString>

// Windows hands a program its arguments as one command line, which the program splits itself
// (CommandLineToArgvW and the C run-time split alike). Quoting the way they un-quote makes any
// text arrive as exactly one argument: blanks, quotes and backslashes included.
namespace CommandLineQuoting {

QString quoteArgument(const QString &argument);

} // namespace CommandLineQuoting
