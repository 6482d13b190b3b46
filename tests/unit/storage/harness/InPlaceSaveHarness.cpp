// Saves a schedule through the program's own storage code, so that a test can kill it at any
// moment of the save. Writes "saving" on standard output just before the save starts; the exit
// status says whether the save succeeded.
#include "AppError.h"
#include "ScheduleFile.h"
#include "ScheduleSample.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: in_place_save_harness <target> <entries> <comment>\n", stderr);
        return 2;
    }
    try {
        const QList<ScheduleRecord> records = sampleSchedule(std::atoi(argv[2]), QString::fromUtf8(argv[3]));
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
        ScheduleFile::save(QString::fromLocal8Bit(argv[1]), records);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
