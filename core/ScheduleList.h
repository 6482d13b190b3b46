#pragma once

#include "ScheduleRecord.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

// The schedule: entries of five texts kept in ascending order of their date-time text. The
// order is restored whenever a date-time text is set to a different value, with the outcome of
// a full stable re-sort; entries are addressed through ids that stay valid while they move.
class ScheduleList : public QAbstractTableModel {
    Q_OBJECT

public:
    using EntryId = quint64;
    enum Field { DateTime, Command, Comment, Url, Notice, FieldCount };
    using Compare = std::function<int(const QString &, const QString &)>;

    // `localeCompare` orders the date-time texts when the list re-sorts.
    explicit ScheduleList(Compare localeCompare, QObject *parent = nullptr);

    int count() const { return int(m_entries.size()); }
    EntryId idAt(int row) const
    {
        m_lastRow = size_t(row);
        return m_entries[size_t(row)].id;
    }
    int rowOf(EntryId id) const; // -1 when the entry is no longer in the list
    bool contains(EntryId id) const { return rowOf(id) >= 0; }
    QString text(EntryId id, Field field) const;
    const QString &textAt(int row, Field field) const { return m_entries[size_t(row)].fields[field]; }

    // Appends an entry with five empty texts.
    EntryId append();
    // Appends an entry, then gives it its date-time text (moving it into place) and the other
    // stored fields; the notice mark stays empty.
    EntryId append(const ScheduleRecord &record);
    void setDateTimeText(EntryId id, const QString &text);
    // Command, comment, URL or notice mark; never moves the entry.
    void setSubItem(EntryId id, Field field, const QString &text);
    void remove(EntryId id);

    // Appends one entry per record, with the same outcome as appending them one by one.
    void appendRecords(QList<ScheduleRecord> records);
    // The same for the records that `next` hands out a batch at a time, until it gives an empty
    // one, so that a large file's records need never be in memory all at once. `expected` is how
    // many there will be, so that the list grows once. Should `next` throw, the list stays as it
    // was and the exception goes on.
    void appendRecords(qsizetype expected, const std::function<QList<ScheduleRecord>()> &next);
    QList<ScheduleRecord> records() const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What the view shows of a text: all of it up to displayLimit characters, else its start and
    // "…". The entry and the saved file keep the whole text.
    static constexpr qsizetype displayLimit = 1000;
    static QString displayText(const QString &text);

private:
    // clang-tidy takes the loop variable of the copy that the compiler writes for the array member
    // for one of ours.
    // NOLINTNEXTLINE(bugprone-reserved-identifier)
    struct Entry {
        EntryId id;
        QString fields[FieldCount];
    };

    int compareTexts(const QString &a, const QString &b) const;
    bool lessThan(const Entry &a, const Entry &b) const
    {
        return compareTexts(a.fields[DateTime], b.fields[DateTime]) < 0;
    }
    void moveIntoPlace(int row);
    void sortAll(); // with the view told
    void stableSort(int n); // the first n entries
    std::vector<int> sortedOrderByDigits(int n) const;
    void noteAppended(int n); // the n-th entry has just been appended

    Compare m_localeCompare;
    std::vector<Entry> m_entries;
    EntryId m_nextId = 1;
    // How many leading entries are known to be in order. Usually all of them; an entry appended
    // out of order stays behind this prefix until the next re-sort.
    int m_sortedPrefix = 0;
    // The row last addressed: an edit finds its entry by id several times in a row, and a
    // search through a long list for each would cost more than the edit.
    mutable size_t m_lastRow = 0;
};
