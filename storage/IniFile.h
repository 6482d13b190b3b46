#pragma once

#include <QString>
#include <QStringList>

// An INI file with the semantics of the Windows profile calls: case-insensitive section and
// key names, only the first section of a name used, values cut to 2047 characters, writes that
// keep every other line of the file.
// Changes are kept in memory until commit(), which replaces the file (see FileReplacement).
class IniFile {
public:
    explicit IniFile(const QString &path); // reads the file if it exists; never creates it
    const QString &path() const { return m_path; }
    // Why a file that exists could not be read (its bytes are not text, or no rights): empty when
    // it was read or is missing. Such a file reads as empty and commit() refuses to replace it.
    const QString &unreadableReason() const { return m_unreadableReason; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // "0x..." is hexadecimal, anything else decimal with an optional sign; the default for a
    // missing, empty, malformed or out-of-range value.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer (default 1 for true/0 for false); non-zero is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Writes the file (UTF-8, CRLF). Throws AppError "<path> に書き込めません" on failure, and also
    // when the file existed but could not be read, since replacing it would lose its other lines.
    void commit();

private:
    struct Location {
        qsizetype keyLine = -1; // the key's line, or -1
        qsizetype sectionInsert = -1; // where a new key of the section goes, or -1 without the section
    };
    Location locate(const QString &section, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    QString m_unreadableReason;
};
