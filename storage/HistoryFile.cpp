#include "HistoryFile.h"

#include <QFileInfo>

namespace HistoryFile {

namespace {

// A line break inside a comment would come back as several comments.
QString foldLineBreaks(QString comment)
{
    return comment.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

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
        lines.append(foldLineBreaks(comment));
    TextLineFile::write(path, lines, encoding);
}

} // namespace HistoryFile
