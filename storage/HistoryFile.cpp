#include "HistoryFile.h"

#include <QFileInfo>

namespace HistoryFile {

TextLines load(const QString &path)
{
    // A directory counts as present, so that it is reported instead of silently giving no history.
    if (!QFileInfo::exists(path))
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
