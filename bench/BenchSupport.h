#pragma once

// What several benchmarks share: the schedule files they time, their baselines and medians.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <random>
#include <vector>

namespace BenchSupport {

// `entries` lines of a realistic schedule in shuffled order (the load has to sort), some minutes
// repeated, half of them postings with a comment.
inline QByteArray makeScheduleFile(int entries)
{
    std::vector<int> minutes(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        minutes[size_t(i)] = i;
    std::shuffle(minutes.begin(), minutes.end(), std::mt19937(2021));
    const QDateTime base(QDate(2021, 11, 25), QTime(0, 0));
    QByteArray bytes;
    for (const int minute : minutes) {
        const QDateTime t = base.addSecs(qint64(minute) * 60 / 3); // some minutes repeat
        bytes += t.toString(QStringLiteral("yyyy/MM/dd HH:mm")).toUtf8();
        bytes += minute % 2
            ? "\t書込\tまもなく 18:15 です。回収をお願いします\thttps://www.kiravox.example/room/fan_club?room_id=1\r\n"
            : "\t終了\t\thttps://www.kiravox.example/room/fan_club?room_id=1\r\n";
    }
    return bytes;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Seconds a command takes, from its start to its end.
inline double commandSeconds(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// The baseline of a load: GNU sort of the file on its first field, keeping equal lines in order.
inline double gnuSortSeconds(const QString &path)
{
    const double seconds = commandSeconds(QStringLiteral("sort"),
                                          {QStringLiteral("-s"), QStringLiteral("-t\t"), QStringLiteral("-k1,1"), path,
                                           QStringLiteral("-o"), path + QStringLiteral(".sorted")});
    QFile::remove(path + QStringLiteral(".sorted"));
    return seconds;
}

// A field of /proc/self/status in KB (VmHWM:, VmRSS:), or -1.
inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace BenchSupport
