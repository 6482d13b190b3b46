#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// A file descriptor that closes itself, with the few whole-file operations the saves need. Each
// operation returns an empty text on success, else the reason in Japanese.
class PosixFile {
public:
    PosixFile() = default;
    ~PosixFile();
    PosixFile(PosixFile &&other) noexcept;
    PosixFile &operator=(PosixFile &&other) noexcept;
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    // Opens an existing regular file. A link at the name is not followed, and a FIFO or device
    // is never waited on or written: the name must be a regular file when it is opened.
    static QString openRegular(const QString &path, int accessMode, PosixFile *file);
    // Creates a file that must not exist yet (a link at the name is not followed either).
    static QString createNew(const QString &path, mode_t mode, PosixFile *file);
    // Why the name holds something other than a regular file; empty for a regular file or none.
    static QString notRegularFileReason(const QString &path);
    // Makes a rename or removal in the folder survive a power cut.
    static QString syncFolder(const QString &folder);

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    QString readAll(QByteArray *bytes) const;
    QString writeAt(QByteArrayView bytes, qint64 offset) const;
    QString truncate(qint64 size) const;
    QString sync() const;
    // Replaces the content with bytes and makes sure it is on the disk and reads back as written.
    // The file is only ever cut to the final length after the data is written, so an interrupted
    // call leaves data bytes, never zeros taken for content.
    QString overwrite(QByteArrayView bytes) const;
    QString close();

private:
    explicit PosixFile(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
