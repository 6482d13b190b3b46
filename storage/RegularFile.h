#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

namespace RegularFile {

// Opens the regular file at path for reading (a symbolic link counts by its target). Anything
// else at the name (a FIFO, a device, a directory) is never opened, so this never waits for a
// writer that does not come. False, and the reason for the user, when it cannot be opened.
bool open(QFile &file, const QString &path, QString *reason);

// The whole content, opened as open() does. Nothing, and the reason, when it cannot be read.
std::optional<QByteArray> read(const QString &path, QString *reason);

// Why something at a file's name is not read.
QString notRegularReason();

// Reads an open file in pieces of whole lines: each piece ends just after an LF, or at the end of
// the file, so no line, line end or character is ever split between two pieces.
class LineChunks {
public:
    explicit LineChunks(QFile &file, qsizetype chunkSize = 1 << 20) : m_file(file), m_chunkSize(chunkSize) {}
    // The next piece, or false at the end of the file or on a read error (see failed()).
    bool next(QByteArrayView *piece);
    bool failed() const { return m_failed; }

private:
    QFile &m_file;
    qsizetype m_chunkSize;
    QByteArray m_buffer;
    qsizetype m_used = 0; // bytes at the start of m_buffer handed out by the last next()
    qsizetype m_filled = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

} // namespace RegularFile
