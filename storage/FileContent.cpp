#include "FileContent.h"

#include "PosixFile.h"

#include <QCryptographicHash>

namespace {

class DigestSink {
public:
    bool take(QByteArrayView piece)
    {
        m_hash.addData(piece);
        m_size += piece.size();
        return true;
    }
    ContentDigest result() const { return {m_size, m_hash.result().toHex()}; }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_size = 0;
};

} // namespace

FileContent::FileContent(QByteArray bytes)
    : m_producer([bytes = std::move(bytes)](const Sink &sink) {
          sink(bytes);
          return QString();
      })
{}

FileContent FileContent::of(const PosixFile &file)
{
    return FileContent([&file](const Sink &sink) { return file.readInPieces(sink); });
}

QString FileContent::digest(ContentDigest *digest) const
{
    DigestSink sink;
    const QString reason = produce([&sink](QByteArrayView piece) { return sink.take(piece); });
    *digest = sink.result();
    return reason;
}

QString FileContent::writeTo(const PosixFile &file, qint64 offset, qint64 *end) const
{
    QString reason;
    QString made = produce([&](QByteArrayView piece) {
        reason = file.writeAt(piece, offset);
        offset += piece.size();
        return reason.isEmpty();
    });
    if (end)
        *end = offset;
    return reason.isEmpty() ? made : reason;
}

QString FileContent::overwrite(const PosixFile &file, const ContentDigest &expected) const
{
    qint64 size = 0;
    QString reason = writeTo(file, 0, &size);
    if (reason.isEmpty())
        reason = file.truncate(size);
    if (reason.isEmpty())
        reason = file.sync();
    if (!reason.isEmpty())
        return reason;
    ContentDigest stored;
    if (reason = of(file).digest(&stored); !reason.isEmpty())
        return reason;
    return stored == expected ? QString() : QStringLiteral("書き込んだ内容を読み返すと違っていました");
}

QString readWholeFile(const PosixFile &file, QByteArray *bytes)
{
    bytes->clear();
    return file.readInPieces([bytes](QByteArrayView piece) {
        bytes->append(piece);
        return true;
    });
}
