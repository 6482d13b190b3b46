#include "ScheduleList.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Texts of one layout (digits in the same places, the same characters elsewhere) order by their
// first differing digit, which every locale's collation agrees with; only other texts need the
// slower locale comparison. Returns nullopt for those.
std::optional<int> compareSameLayout(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return std::nullopt;
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    int order = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool digitA = isAsciiDigit(pa[i]);
        if (digitA != isAsciiDigit(pb[i]))
            return std::nullopt;
        if (pa[i] != pb[i]) {
            if (!digitA)
                return std::nullopt;
            if (order == 0)
                order = pa[i].unicode() < pb[i].unicode() ? -1 : 1;
        }
    }
    return order;
}

} // namespace

ScheduleList::ScheduleList(Compare localeCompare, QObject *parent)
    : QAbstractTableModel(parent), m_localeCompare(std::move(localeCompare))
{}

int ScheduleList::compareTexts(const QString &a, const QString &b) const
{
    if (const std::optional<int> order = compareSameLayout(a, b))
        return *order;
    return m_localeCompare(a, b);
}

int ScheduleList::rowOf(EntryId id) const
{
    if (m_lastRow < m_entries.size() && m_entries[m_lastRow].id == id)
        return int(m_lastRow);
    for (size_t row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].id == id) {
            m_lastRow = row;
            return int(row);
        }
    }
    return -1;
}

QString ScheduleList::text(EntryId id, Field field) const
{
    const int row = rowOf(id);
    return row < 0 ? QString() : m_entries[size_t(row)].fields[field];
}

void ScheduleList::noteAppended(int n)
{
    if (m_sortedPrefix == n - 1 && (n == 1 || !lessThan(m_entries[size_t(n - 1)], m_entries[size_t(n - 2)])))
        m_sortedPrefix = n;
}

ScheduleList::EntryId ScheduleList::append()
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_entries.push_back(Entry{m_nextId++, {}});
    m_lastRow = size_t(row);
    noteAppended(count());
    endInsertRows();
    return m_entries.back().id;
}

ScheduleList::EntryId ScheduleList::append(const ScheduleRecord &record)
{
    const EntryId id = append();
    setDateTimeText(id, record.dateTime);
    setSubItem(id, Command, record.command);
    setSubItem(id, Comment, record.comment);
    setSubItem(id, Url, record.url);
    return id;
}

void ScheduleList::setDateTimeText(EntryId id, const QString &text)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    const QString value = toSingleLineField(text);
    QString &current = m_entries[size_t(row)].fields[DateTime];
    if (current == value)
        return;
    current = value;
    emit dataChanged(index(row, DateTime), index(row, DateTime));
    const bool othersInOrder = m_sortedPrefix == count() || (m_sortedPrefix == count() - 1 && row == count() - 1);
    if (othersInOrder) {
        moveIntoPlace(row);
        m_sortedPrefix = count();
    } else {
        sortAll();
    }
}

void ScheduleList::setSubItem(EntryId id, Field field, const QString &text)
{
    Q_ASSERT(field != DateTime);
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_entries[size_t(row)].fields[field] = toSingleLineField(text);
    emit dataChanged(index(row, field), index(row, field));
}

void ScheduleList::remove(EntryId id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    if (row < m_sortedPrefix)
        --m_sortedPrefix;
    endRemoveRows();
}

// The rest of the list is in order, so a stable re-sort only moves this entry: behind the equal
// texts that stood before it and ahead of those that stood after it.
void ScheduleList::moveIntoPlace(int row)
{
    const Entry &moved = m_entries[size_t(row)];
    const int others = count() - 1;
    // The first position among the other entries (the list without `row`) where `before` stops
    // holding; it holds for a leading run of them, since they are in order.
    const auto partitionPoint = [&](int from, auto before) {
        int a = from, b = others;
        while (a < b) {
            const int mid = (a + b) / 2;
            if (before(m_entries[size_t(mid < row ? mid : mid + 1)]))
                a = mid + 1;
            else
                b = mid;
        }
        return a;
    };
    const int lo = partitionPoint(0, [&](const Entry &e) { return lessThan(e, moved); });
    const int hi = partitionPoint(lo, [&](const Entry &e) { return !lessThan(moved, e); });
    const int target = std::clamp(row, lo, hi);
    if (target == row)
        return;
    // beginMoveRows names the destination as a row of the list before the move.
    const int destination = target > row ? target + 1 : target;
    beginMoveRows({}, row, row, {}, destination);
    // Only the entries between the old and the new place shift, each by one.
    const auto at = [this](int i) { return m_entries.begin() + i; };
    if (target < row)
        std::rotate(at(target), at(row), at(row + 1));
    else
        std::rotate(at(row), at(row + 1), at(target + 1));
    m_lastRow = size_t(target);
    endMoveRows();
}

// When every text has the layout of the first (the usual case), its digits read as one number
// give the order; sorting those numbers side by side is far cheaper than comparing texts
// scattered over the heap.
std::vector<int> ScheduleList::sortedOrderByDigits(int n) const
{
    const QString &model = m_entries.front().fields[DateTime];
    qsizetype digits = 0;
    for (const QChar c : model)
        digits += isAsciiDigit(c);
    if (digits == 0 || digits > 18)
        return {};
    std::vector<std::pair<quint64, int>> keys;
    keys.reserve(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        const QString &text = m_entries[i].fields[DateTime];
        if (!compareSameLayout(text, model))
            return {};
        quint64 key = 0;
        for (const QChar c : text) {
            if (isAsciiDigit(c))
                key = key * 10 + (c.unicode() - u'0');
        }
        keys.emplace_back(key, int(i));
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

void ScheduleList::stableSort(int n)
{
    if (n == 0)
        return;
    std::vector<int> order = sortedOrderByDigits(n);
    if (order.empty()) {
        order.resize(size_t(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return lessThan(m_entries[size_t(a)], m_entries[size_t(b)]); });
    }
    // In place, cycle by cycle: a second array of entries would double the list's memory.
    for (int i = 0; i < n; ++i) {
        if (order[size_t(i)] == i)
            continue;
        Entry held = std::move(m_entries[size_t(i)]);
        int to = i;
        while (order[size_t(to)] != i) {
            const int from = order[size_t(to)];
            m_entries[size_t(to)] = std::move(m_entries[size_t(from)]);
            order[size_t(to)] = to;
            to = from;
        }
        m_entries[size_t(to)] = std::move(held);
        order[size_t(to)] = to;
    }
    m_sortedPrefix = n;
}

void ScheduleList::sortAll()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<EntryId> idsBefore;
    idsBefore.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        idsBefore.push_back(m_entries[size_t(index.row())].id);

    stableSort(count());

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOf(idsBefore[size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ScheduleList::appendRecords(QList<ScheduleRecord> records)
{
    if (records.isEmpty())
        return;
    const qsizetype expected = records.size();
    appendRecords(expected, [&records] { return std::exchange(records, {}); });
}

void ScheduleList::appendRecords(qsizetype expected, const std::function<QList<ScheduleRecord>()> &next)
{
    beginResetModel();
    const int existing = count();
    // Room for the edits that follow a load, so the first one does not move every entry. Room
    // that is never used is never touched and takes no memory.
    const size_t total = m_entries.size() + size_t(expected);
    m_entries.reserve(total + total / 8);
    // One by one, every record with a non-empty text re-sorts the list, and a re-sort leaves it
    // as a stable sort of everything before; records after the last such one stay at the end.
    int sorted = existing;
    try {
        for (QList<ScheduleRecord> batch = next(); !batch.isEmpty(); batch = next()) {
            for (const ScheduleRecord &r : std::as_const(batch)) {
                m_entries.push_back(Entry{m_nextId++,
                                          {toSingleLineField(r.dateTime), toSingleLineField(r.command),
                                           toSingleLineField(r.comment), toSingleLineField(r.url), QString()}});
                if (!r.dateTime.isEmpty())
                    sorted = count();
            }
        }
    } catch (...) {
        m_entries.erase(m_entries.begin() + existing, m_entries.end()); // all or nothing
        endResetModel();
        throw;
    }
    if (sorted > existing)
        stableSort(sorted);
    for (int n = sorted + 1; n <= count(); ++n)
        noteAppended(n);
    endResetModel();
}

QList<ScheduleRecord> ScheduleList::records() const
{
    QList<ScheduleRecord> result;
    result.reserve(qsizetype(m_entries.size()));
    for (const Entry &e : m_entries)
        result.append(ScheduleRecord{e.fields[DateTime], e.fields[Command], e.fields[Comment], e.fields[Url]});
    return result;
}

int ScheduleList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int ScheduleList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FieldCount;
}

QVariant ScheduleList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return displayText(m_entries[size_t(index.row())].fields[index.column()]);
}

QString ScheduleList::displayText(const QString &text)
{
    // The view lays out and elides the whole text it is given, which takes seconds for a text of
    // millions of characters; no cell or tooltip shows more than the start of it anyway.
    if (text.size() <= displayLimit)
        return text;
    qsizetype cut = displayLimit - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return text.first(cut) + QChar(0x2026); // …
}

QVariant ScheduleList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t *const captions[] = {u"日時", u"CMD", u"コメント", u"URL", u"PUSH"};
    return QString::fromUtf16(captions[section]);
}
