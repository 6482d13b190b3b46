#include "CommandLine.h"

#include "AppIdentity.h"
#include "VersionText.h"

#include <QFileInfo>

#include <cstdio>

namespace CommandLine {

namespace {

constexpr int usageErrorStatus = 2;

QString helpText(const QString &program)
{
    return QStringLiteral("使い方: %1 [オプション]\n"
                          "%2: 予約したコメントを、ブラウザーを操作してファンルームに書き込みます。\n"
                          "\n"
                          "オプション:\n"
                          "  -h, --help     この説明を表示して終了します。\n"
                          "  -v, --version  バージョンを表示して終了します。\n")
        .arg(program, AppIdentity::title());
}

Outcome usageError(const QString &program, const QString &problem)
{
    return {true, usageErrorStatus, QString(),
            QStringLiteral("%1: %2\n使い方は「%1 --help」で表示されます。\n").arg(program, problem)};
}

} // namespace

Outcome parse(const QStringList &arguments)
{
    const QString program = QFileInfo(arguments.value(0)).fileName();
    bool help = false;
    bool version = false;
    for (const QString &argument : arguments.mid(1)) {
        if (argument == u"-h" || argument == u"--help")
            help = true;
        else if (argument == u"-v" || argument == u"--version")
            version = true;
        else if (argument.startsWith(u'-'))
            return usageError(program, QStringLiteral("不明なオプションです: %1").arg(argument));
        else
            return usageError(program, QStringLiteral("引数は受け付けません: %1").arg(argument));
    }
    if (help)
        return {true, 0, helpText(program), QString()};
    if (version)
        return {true, 0, versionText(builtVersionInfo()) + u'\n', QString()};
    return {};
}

int handle(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Outcome outcome = parse(arguments);
    std::fputs(outcome.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.standardError.toLocal8Bit().constData(), stderr);
    return outcome.exitNow ? outcome.exitStatus : -1;
}

} // namespace CommandLine
