#include "HistoryFile.h"

#include <QFileInfo>

namespace HistoryFile {

TextLines load(const QString &path)
{
    // Only a file counts: a directory at the name means no history yet.
    if (!QFileInfo(path).isFile())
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
