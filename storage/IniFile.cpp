#include "IniFile.h"

#include "AppError.h"
#include "RegularFile.h"
#include "TextLineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// The profile calls return at most this many characters (a buffer of 2048 with its NUL).
constexpr qsizetype maxValueLength = 2047;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

struct IniLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QStringView name;
    QStringView value;
};

IniLine parseLine(const QString &line)
{
    const QStringView text = trimBlanks(line);
    if (text.isEmpty() || text.front() == u';')
        return {};
    if (text.front() == u'[') {
        // As the profile calls do: the name runs to the first "]", whatever follows it.
        const qsizetype close = text.indexOf(u']');
        if (close > 0)
            return {IniLine::Kind::Section, trimBlanks(text.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {};
    return {IniLine::Kind::Key, trimBlanks(text.first(equals)), trimBlanks(text.sliced(equals + 1))};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringView unquote(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

std::optional<int> parseHex(QStringView digits)
{
    quint64 result = 0;
    for (const QChar c : digits) {
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        result = result * 16 + quint64(digit);
        if (result > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Hexadecimal is the 32-bit pattern: 0xFFFFFFFF is -1.
    return int(quint32(result));
}

std::optional<int> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    const qint64 limit = negative ? qint64(2147483648LL) : qint64(2147483647LL);
    qint64 result = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        result = result * 10 + (c.unicode() - u'0');
        if (result > limit)
            return std::nullopt;
    }
    return int(negative ? -result : result);
}

std::optional<int> parseInteger(const QString &text)
{
    if (text.size() > 2 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return parseHex(QStringView(text).sliced(2));
    return parseDecimal(text);
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    // A directory at the name holds no settings to keep; writing there then fails as usual. A FIFO
    // or device is reported (and never opened, which could wait for ever).
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return;
    const std::optional<QByteArray> bytes = RegularFile::read(path, &m_unreadableReason);
    if (!bytes)
        return;
    TextLines text = TextLineFile::decode(*bytes);
    // Lines full of replacement characters would give wrong settings and, written back, destroy the file.
    if (!text.decoded) {
        m_unreadableReason = TextLineFile::undecodableReason();
        return;
    }
    m_lines = std::move(text.lines);
}

IniFile::Location IniFile::locate(const QString &section, const QString &key) const
{
    // Only the first section of the name counts, for reading and writing alike, as with the profile calls.
    Location location;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const IniLine line = parseLine(m_lines.at(i));
        if (line.kind == IniLine::Kind::Section) {
            if (inSection)
                break;
            inSection = location.sectionInsert < 0 && sameName(line.name, section);
            if (inSection)
                location.sectionInsert = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (line.kind == IniLine::Kind::Key && sameName(line.name, key)) {
            location.keyLine = i;
            return location;
        }
        // New keys go after the section's last non-blank line, not after the blank lines before the next section.
        if (!trimBlanks(m_lines.at(i)).isEmpty())
            location.sectionInsert = i + 1;
    }
    return location;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Location location = locate(section, key);
    if (location.keyLine < 0)
        return defaultValue.left(maxValueLength);
    return unquote(parseLine(m_lines.at(location.keyLine)).value).left(maxValueLength).toString();
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return parseInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &text)
{
    // A line break in a value would end its line and start a stray key or section.
    const QString value = TextLineFile::foldLineBreaks(text);
    const Location location = locate(section, key);
    if (location.keyLine >= 0) {
        // Keep the key's spelling as found in the file.
        const QString name = parseLine(m_lines.at(location.keyLine)).name.toString();
        m_lines[location.keyLine] = name + u'=' + value;
    } else if (location.sectionInsert >= 0) {
        m_lines.insert(location.sectionInsert, key + u'=' + value);
    } else {
        m_lines.append(u'[' + section + u']');
        m_lines.append(key + u'=' + value);
    }
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::commit()
{
    const QString message
        = QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()));
    if (!m_unreadableReason.isEmpty())
        throw AppError(message);
    try {
        TextLineFile::write(m_path, m_lines, TextEncoding::Ansi);
    } catch (const AppError &) {
        throw AppError(message);
    }
}
