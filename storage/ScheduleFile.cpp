#include "ScheduleFile.h"

#include "AppError.h"
#include "ErrorReason.h"
#include "RegularFile.h"
#include "TextLineFile.h"
#include "Utf8Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int fieldCount = 4;

// Texts are read in list order, which is not the order they lie in memory; asking for the
// texts of a later line ahead lets their loads overlap.
constexpr int prefetchDistance = 16;

void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// Decodes the fields of a file. Commands, URLs and recurring comments repeat from line to line;
// each distinct value is decoded once and its copies share its storage. Only the first values of
// a field are remembered: a field whose values never repeat would otherwise fill memory with them.
class FieldDecoder {
public:
    QString decode(int field, QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return {};
        if (field == 0 || bytes.size() > longestRemembered)
            return squeezed(decodeText(bytes)); // nearly every date-time text is different
        QHash<QByteArrayView, QString> &known = m_known[field];
        const auto found = known.constFind(bytes);
        if (found != known.cend())
            return *found;
        QString text = squeezed(decodeText(bytes));
        if (known.size() < rememberedValues) {
            // The key must outlive the piece of the file it was found in.
            m_keys.append(bytes.toByteArray());
            known.insert(QByteArrayView(m_keys.constLast()), text);
        }
        return text;
    }

private:
    static constexpr qsizetype rememberedValues = 4096;
    static constexpr qsizetype longestRemembered = 1024; // a longer text hardly ever repeats

    static QString squeezed(QString text)
    {
        if (text.capacity() > text.size())
            text.squeeze(); // decoding leaves room for one character per byte
        return text;
    }

    // A mark in the middle of the text is a character of it, so it must survive.
    static QString decodeText(QByteArrayView bytes)
    {
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(bytes);
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }

    QHash<QByteArrayView, QString> m_known[fieldCount];
    QList<QByteArray> m_keys; // their bytes never move
};

bool isLineOrFieldEnd(char c)
{
    // Every byte of a multi-byte character is 0x80 or above, so these never split one.
    return c == '\t' || c == '\n' || c == '\r';
}

// Whole lines of UTF-8, parsed in one pass over their bytes: the same records as decoding the
// text and splitting it into lines and fields.
QList<ScheduleRecord> parseUtf8Lines(QByteArrayView bytes, FieldDecoder &decoder)
{
    QList<ScheduleRecord> records;
    records.reserve(std::count(bytes.begin(), bytes.end(), '\n') + 1);
    const char *const end = bytes.end();
    const char *p = bytes.begin();
    while (p < end) {
        ScheduleRecord &record = records.emplace_back();
        QString *fields[fieldCount] = {&record.dateTime, &record.command, &record.comment, &record.url};
        int field = 0;
        const char *start = p;
        for (;; ++p) {
            // Fast skip: none of TAB, CR, LF is above CR.
            if (p < end && (uchar(*p) > '\r' || !isLineOrFieldEnd(*p)))
                continue;
            if (field < fieldCount)
                *fields[field] = decoder.decode(field, QByteArrayView(start, p));
            ++field;
            start = p + 1;
            if (p == end || *p != '\t')
                break;
        }
        if (p < end && *p == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
        ++p;
    }
    return records;
}

const QByteArrayView utf8Mark = "\xEF\xBB\xBF";

// The records of a schedule file, a batch at a time. The usual file, UTF-8 with or without a
// mark, is read twice in pieces of whole lines, never whole: once to see that all of it is UTF-8
// (a character cut off at the end is not) and to count its lines, once to parse it. Any other
// file is decoded whole.
class RecordSource {
public:
    explicit RecordSource(const QString &path) : m_path(path)
    {
        if (isUtf8File())
            openFile();
        else
            m_decoded = ScheduleFile::parse(TextLineFile::decodeFile(path, TextLineFile::readBytes(path)).lines);
        m_expected = m_decoded.size() + m_lines;
    }

    qsizetype expected() const { return m_expected; }

    // Empty at the end.
    QList<ScheduleRecord> next()
    {
        if (!m_file.isOpen())
            return std::exchange(m_decoded, {});
        RegularFile::LineChunks &chunks = *m_chunks;
        for (QByteArrayView piece; chunks.next(&piece);) {
            if (m_first && piece.startsWith(utf8Mark))
                piece = piece.sliced(utf8Mark.size());
            m_first = false;
            if (QList<ScheduleRecord> records = parseUtf8Lines(piece, m_decoder); !records.isEmpty())
                return records;
        }
        if (chunks.failed())
            throw AppError(TextLineFile::cannotOpenMessage(m_path, ErrorReason::ofFileError(m_file.error())));
        return {};
    }

private:
    bool isUtf8File()
    {
        openFile();
        bool first = true;
        bool whole = true;
        for (QByteArrayView piece; whole && m_chunks->next(&piece);) {
            if (first && piece.startsWith(utf8Mark))
                piece = piece.sliced(utf8Mark.size());
            else if (first && TextLineFile::startsWithByteOrderMark(piece))
                whole = false;
            first = false;
            whole = whole && piece.isValidUtf8();
            m_lines += std::count(piece.begin(), piece.end(), '\n') + 1;
        }
        if (m_chunks->failed())
            throw AppError(TextLineFile::cannotOpenMessage(m_path, ErrorReason::ofFileError(m_file.error())));
        m_chunks.reset();
        m_file.close();
        if (!whole)
            m_lines = 0;
        return whole;
    }

    void openFile()
    {
        QString reason;
        if (!RegularFile::open(m_file, m_path, &reason))
            throw AppError(TextLineFile::cannotOpenMessage(m_path, reason));
        m_chunks = std::make_unique<RegularFile::LineChunks>(m_file);
        m_first = true;
    }

    QString m_path;
    QFile m_file;
    std::unique_ptr<RegularFile::LineChunks> m_chunks;
    bool m_first = true;
    FieldDecoder m_decoder;
    qsizetype m_lines = 0; // an upper bound: lines plus pieces
    QList<ScheduleRecord> m_decoded;
    qsizetype m_expected = 0;
};

const QString &fieldOf(const ScheduleRecord &record, int field)
{
    const QString *fields[fieldCount] = {&record.dateTime, &record.command, &record.comment, &record.url};
    return *fields[field];
}

// A save encodes this many bytes at most at a time (more only for a single longer line), so the
// file is never in memory whole.
constexpr qsizetype pieceBound = qsizetype(1) << 20;

// One line per entry, its four fields joined by TABs and followed by CR LF. The format has no
// escape, so a TAB or line break in a field, which would shift or split the entry, becomes a
// blank (toSingleLineField).
// Encodes the lines from `first` on into the buffer, as many as fit within pieceBound (one at
// least); returns the line after the last one encoded and sets *size. The buffer is sized from the
// texts' lengths alone (three bytes at most per UTF-16 unit): counting the bytes first would mean
// a second walk over texts scattered across the heap, which costs more than the encoding.
template<typename TextOf>
qsizetype encodeUtf8Piece(qsizetype first, qsizetype lines, const TextOf &textOf, QByteArray &buffer, qsizetype *size)
{
    qsizetype bound = 0;
    qsizetype last = first;
    for (; last < lines; ++last) {
        qsizetype lineBound = 1; // LF
        for (int field = 0; field < fieldCount; ++field)
            lineBound += 3 * textOf(last, field).size() + 1; // with the TAB or CR after it
        if (last > first && bound + lineBound > pieceBound)
            break;
        bound += lineBound;
    }
    if (buffer.size() < bound)
        buffer.resize(bound);
    char *const start = buffer.data();
    char *out = start;
    for (qsizetype line = first; line < last; ++line) {
        if (line + prefetchDistance < lines) {
            for (int field = 0; field < fieldCount; ++field)
                prefetch(textOf(line + prefetchDistance, field).constData());
        }
        for (int field = 0; field < fieldCount; ++field) {
            const QString &text = textOf(line, field);
            if (isSingleLineField(text))
                out = Utf8Text::appendTo(out, text);
            else
                out = Utf8Text::appendTo(out, toSingleLineField(text));
            *out++ = field + 1 < fieldCount ? '\t' : '\r';
        }
        *out++ = '\n';
    }
    *size = out - start;
    return last;
}

// The lines as UTF-8, a piece at a time. A first field that starts with U+FEFF would be read back
// as a byte-order mark and lose it; a mark in front keeps it text (the reader removes only one).
template<typename TextOf>
FileContent utf8Content(qsizetype lines, const TextOf &textOf)
{
    return FileContent([lines, textOf](const FileContent::Sink &sink) {
        if (lines > 0 && textOf(0, 0).startsWith(QChar::ByteOrderMark) && !sink("\xEF\xBB\xBF"))
            return QString();
        QByteArray buffer;
        for (qsizetype line = 0; line < lines;) {
            qsizetype size = 0;
            line = encodeUtf8Piece(line, lines, textOf, buffer, &size);
            if (!sink(QByteArrayView(buffer.constData(), size)))
                break;
        }
        return QString();
    });
}

#ifdef Q_OS_WIN
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}
#endif

// The file in the system's encoding: UTF-8 on Linux; on Windows the ANSI code page, or UTF-8
// with its mark where the code page cannot hold a character. Windows encodes the file whole.
template<typename TextOf>
FileContent encodeForSystem(qsizetype lines, const TextOf &textOf)
{
#ifdef Q_OS_WIN
    QByteArray bytes;
    utf8Content(lines, textOf).produce([&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    if (isAscii(bytes))
        return FileContent(bytes); // ASCII is the same in every ANSI code page
    bytes.clear();
    QStringList joined;
    joined.reserve(lines);
    for (qsizetype line = 0; line < lines; ++line) {
        QStringList fields;
        for (int field = 0; field < fieldCount; ++field)
            fields << toSingleLineField(textOf(line, field));
        joined << fields.join(u'\t');
    }
    return FileContent(TextLineFile::encode(joined, TextEncoding::Ansi));
#else
    return utf8Content(lines, textOf);
#endif
}

} // namespace

namespace ScheduleFile {

QList<ScheduleRecord> parse(const QStringList &lines)
{
    QList<ScheduleRecord> records;
    records.reserve(lines.size());
    for (const QString &line : lines) {
        ScheduleRecord record;
        QString *fields[] = {&record.dateTime, &record.command, &record.comment, &record.url};
        qsizetype start = 0;
        for (QString *field : fields) {
            if (start > line.size())
                break;
            const qsizetype tab = line.indexOf(u'\t', start);
            const qsizetype stop = tab < 0 ? line.size() : tab;
            *field = line.mid(start, stop - start);
            start = stop + 1;
        }
        records.append(std::move(record));
    }
    return records;
}

QList<ScheduleRecord> load(const QString &path)
{
    // A directory counts as present, so that it is reported instead of silently giving no schedule.
    if (!QFileInfo::exists(path))
        return {};
    RecordSource source(path);
    QList<ScheduleRecord> records;
    records.reserve(source.expected());
    for (QList<ScheduleRecord> batch = source.next(); !batch.isEmpty(); batch = source.next())
        records.append(std::move(batch));
    return records;
}

void loadInto(const QString &path, ScheduleList &list)
{
    if (!QFileInfo::exists(path))
        return;
    RecordSource source(path);
    list.appendRecords(source.expected(), [&source] { return source.next(); });
}

// The system's encoding on Linux is UTF-8 without a mark (TextEncoding::Ansi).
void save(const QString &path, const QList<ScheduleRecord> &records)
{
    TextLineFile::writeContent(
        path, encodeForSystem(records.size(), [&records](qsizetype line, int field) -> const QString & {
            return fieldOf(records[line], field);
        }));
}

void save(const QString &path, const ScheduleList &list)
{
    static_assert(ScheduleList::DateTime == 0 && ScheduleList::Url == fieldCount - 1);
    TextLineFile::writeContent(path,
                               encodeForSystem(list.count(), [&list](qsizetype line, int field) -> const QString & {
                                   return list.textAt(int(line), ScheduleList::Field(field));
                               }));
}

} // namespace ScheduleFile
