#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <utility>

// A file descriptor that closes itself, with the few operations the saves need (see FileContent
// for whole contents). Each
// operation returns an empty text on success, else the reason in Japanese.
class PosixFile {
public:
    PosixFile() = default;
    ~PosixFile() { close(); }
    PosixFile(PosixFile &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    PosixFile &operator=(PosixFile &&other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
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
    // Reads from the start to the end, handing each piece to take until it returns false.
    QString readInPieces(const std::function<bool(QByteArrayView piece)> &take) const;
    QString writeAt(QByteArrayView bytes, qint64 offset) const;
    QString truncate(qint64 size) const;
    QString sync() const;
    QString close();

private:
    explicit PosixFile(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
