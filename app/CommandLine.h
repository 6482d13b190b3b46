#pragma once

#include <QString>
#include <QStringList>

// The program takes no arguments but --help and --version, which print and end it before any
// window opens or any file is touched. Anything else is an error.
namespace CommandLine {

struct Outcome {
    bool exitNow = false; // false: start the program
    int exitStatus = 0;
    QString standardOutput;
    QString standardError;
};

// arguments: the program's path, then its arguments.
Outcome parse(const QStringList &arguments);

// Parses argv and prints what parse() says to. Returns the exit status when the program should
// end here, -1 when it should start.
int handle(int argc, char *argv[]);

} // namespace CommandLine
