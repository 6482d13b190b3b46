#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class PosixFile;

// The size and SHA-256 of some bytes: enough to tell whether two large contents are the same
// without holding both.
struct ContentDigest {
    qint64 size = 0;
    QByteArray sha256; // hexadecimal

    friend bool operator==(const ContentDigest &, const ContentDigest &) = default;
};

// The content of a file, made a piece at a time so that a large file is never in memory whole.
// It can be made more than once (a save may need a digest first) and gives the same bytes each
// time.
class FileContent {
public:
    // Takes one piece; returns false to stop the making (the taker keeps its own reason).
    using Sink = std::function<bool(QByteArrayView piece)>;
    // Gives every piece to the sink in order; returns an empty text, or why the content could not
    // be made (a file it reads failed).
    using Producer = std::function<QString(const Sink &sink)>;

    explicit FileContent(Producer producer) : m_producer(std::move(producer)) {}
    FileContent(QByteArray bytes); // NOLINT(google-explicit-constructor): bytes are content as they stand
    // The bytes of an open file, read from its start.
    static FileContent of(const PosixFile &file);

    QString produce(const Sink &sink) const { return m_producer(sink); }
    QString digest(ContentDigest *digest) const;

    // Writes the content from the start of the file, cuts the file to its length only after the
    // data is written (so an interrupted call leaves data bytes, never zeros taken for content),
    // flushes it and reads it back against `expected`.
    QString overwrite(const PosixFile &file, const ContentDigest &expected) const;
    // Writes the content at offset onwards; *end is where it ended.
    QString writeTo(const PosixFile &file, qint64 offset, qint64 *end = nullptr) const;

private:
    Producer m_producer;
};

// The whole content of an open file, for the small files where that is simplest.
QString readWholeFile(const PosixFile &file, QByteArray *bytes);
