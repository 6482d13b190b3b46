#include "HistoryFile.h"

#include <QFileInfo>

namespace HistoryFile {

TextLines load(const QString &path)
{
    // A directory at the name means no history yet; a FIFO or device there is reported by the read.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return {};
    return TextLineFile::read(path);
}

void save(const QString &path, const QStringList &comments, TextEncoding encoding)
{
    QStringList lines;
    lines.reserve(comments.size());
    for (const QString &comment : comments)
        lines.append(TextLineFile::foldLineBreaks(comment)); // else one comment would come back as several
    TextLineFile::write(path, lines, encoding);
}

} // namespace HistoryFile
