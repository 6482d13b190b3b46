#include "ScheduleList.h"

#include <QPersistentModelIndex>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

int ordinal(const QString &a, const QString &b)
{
    return QString::compare(a, b);
}

using Id = ScheduleList::EntryId;

Id add(ScheduleList &list, const QString &dateTime, const QString &command = QString())
{
    const Id id = list.append();
    list.setDateTimeText(id, dateTime);
    list.setSubItem(id, ScheduleList::Command, command);
    return id;
}

QStringList column(const ScheduleList &list, ScheduleList::Field field)
{
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.textAt(row, field);
    return result;
}

// What the list must look like: after every change of a date-time text, a full stable sort.
struct ReferenceList {
    std::vector<std::pair<QString, Id>> rows;
    void resort()
    {
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    std::vector<Id> ids() const
    {
        std::vector<Id> result;
        for (const auto &row : rows)
            result.push_back(row.second);
        return result;
    }
};

std::vector<Id> ids(const ScheduleList &list)
{
    std::vector<Id> result;
    result.reserve(list.count());
    for (int row = 0; row < list.count(); ++row)
        result.push_back(list.idAt(row));
    return result;
}

TEST(ScheduleList, newEntriesMoveIntoPlaceAndOtherFieldsNeverMove)
{
    ScheduleList list(ordinal);
    add(list, "2021/11/25 18:15", "b");
    add(list, "2021/11/25 18:13", "a");
    const Id last = add(list, "2021/11/25 19:13", "c");
    EXPECT_EQ(column(list, ScheduleList::Command), QStringList({"a", "b", "c"}));

    list.setSubItem(last, ScheduleList::Comment, "changed");
    list.setSubItem(last, ScheduleList::Notice, "PUSH");
    EXPECT_EQ(list.rowOf(last), 2);

    list.setDateTimeText(last, "2021/11/25 00:00");
    EXPECT_EQ(list.rowOf(last), 0);
    EXPECT_EQ(list.text(last, ScheduleList::Comment), "changed");
}

TEST(ScheduleList, equalTextsKeepTheirRelativeOrder)
{
    ScheduleList list(ordinal);
    add(list, "2021/11/25 18:15", "first");
    add(list, "2021/11/25 18:15", "second");
    const Id third = add(list, "2021/11/25 18:10", "third");
    list.setDateTimeText(third, "2021/11/25 18:15"); // stood before both: stays before them
    EXPECT_EQ(column(list, ScheduleList::Command), QStringList({"third", "first", "second"}));
}

TEST(ScheduleList, anEntryKeepingItsEmptyTextWaitsForTheNextResort)
{
    ScheduleList list(ordinal);
    add(list, "2021/11/25 18:15", "a");
    const Id empty = list.append();
    list.setDateTimeText(empty, ""); // the value it has: no re-sort
    EXPECT_EQ(list.rowOf(empty), 1);
    add(list, "2021/11/25 18:20", "b");
    EXPECT_EQ(list.rowOf(empty), 0); // the next re-sort puts it first
}

TEST(ScheduleList, removedEntriesAreGoneForTheirHolders)
{
    ScheduleList list(ordinal);
    const Id a = add(list, "2021/11/25 18:15");
    const Id b = add(list, "2021/11/25 18:16");
    list.remove(a);
    EXPECT_FALSE(list.contains(a));
    EXPECT_EQ(list.rowOf(b), 0);
    list.remove(a); // a second removal does nothing
    list.setDateTimeText(a, "2021/11/25 10:00");
    EXPECT_EQ(list.count(), 1);
}

TEST(ScheduleList, fieldsCannotHoldTabsOrLineBreaks)
{
    ScheduleList list(ordinal);
    const Id id = add(list, "2021/11/25 18:15");
    list.setSubItem(id, ScheduleList::Comment, "one\ttwo\r\nthree\nfour\rfive");
    EXPECT_EQ(list.text(id, ScheduleList::Comment), "one two three four five");
}

// The view gets the start of a huge text (laying out all of it would freeze the window); the
// entry keeps the whole text.
TEST(ScheduleList, viewShowsTheStartOfAHugeTextAndTheEntryKeepsAll)
{
    ScheduleList list(ordinal);
    const Id id = add(list, "2021/11/25 18:15");
    const QString huge = QString(ScheduleList::displayLimit - 2, u'a') + u"😀😀"_qs;
    list.setSubItem(id, ScheduleList::Comment, huge);
    const QString shown = list.data(list.index(0, ScheduleList::Comment), Qt::DisplayRole).toString();
    EXPECT_EQ(shown, QString(ScheduleList::displayLimit - 2, u'a') + QChar(0x2026)); // not half of 😀
    EXPECT_EQ(list.data(list.index(0, ScheduleList::Comment), Qt::ToolTipRole).toString(), shown);
    EXPECT_EQ(list.text(id, ScheduleList::Comment), huge);
    const QString fits(ScheduleList::displayLimit, u'b');
    list.setSubItem(id, ScheduleList::Url, fits);
    EXPECT_EQ(list.data(list.index(0, ScheduleList::Url), Qt::DisplayRole).toString(), fits);
}

// Random edits against the full stable re-sort the list has to match after every change.
TEST(ScheduleList, matchesAFullStableResortAfterEveryChange)
{
    std::mt19937 random(12345);
    const auto text
        = [&] { return QStringLiteral("2021/11/25 18:%1").arg(int(random() % 8), 2, 10, QLatin1Char('0')); };
    ScheduleList list(ordinal);
    ReferenceList reference;
    for (int step = 0; step < 3000; ++step) {
        const int action = int(random() % 10);
        if (action < 4 || list.count() == 0) {
            const Id id = list.append();
            reference.rows.push_back({QString(), id});
            if (random() % 5 != 0) { // sometimes the new entry keeps its empty text
                const QString t = text();
                list.setDateTimeText(id, t);
                reference.rows.back().first = t;
                reference.resort();
            }
        } else if (action < 8) {
            const int row = int(random() % unsigned(list.count()));
            const Id id = list.idAt(row);
            const QString t = text();
            list.setDateTimeText(id, t);
            auto it = std::find_if(reference.rows.begin(), reference.rows.end(),
                                   [&](const auto &r) { return r.second == id; });
            if (it->first != t) {
                it->first = t;
                reference.resort();
            }
        } else {
            const Id id = list.idAt(int(random() % unsigned(list.count())));
            list.remove(id);
            std::erase_if(reference.rows, [&](const auto &r) { return r.second == id; });
        }
        ASSERT_EQ(ids(list), reference.ids()) << "after step " << step;
    }
}

TEST(ScheduleList, loadingRecordsMatchesAppendingThemOneByOne)
{
    const QList<ScheduleRecord> records = {
        {"2021/11/25 18:15", "a", "", ""}, {"", "empty1", "", ""},
        {"2021/11/25 18:13", "b", "", ""}, {"2021/11/25 18:15", "c", "", ""},
        {"2021/11/25 18:14", "d", "", ""}, {"", "empty2", "", ""},
    };
    ScheduleList loaded(ordinal);
    add(loaded, "2021/11/25 18:14", "existing");
    loaded.appendRecords(records);

    ScheduleList oneByOne(ordinal);
    add(oneByOne, "2021/11/25 18:14", "existing");
    for (const ScheduleRecord &r : records)
        add(oneByOne, r.dateTime, r.command);

    EXPECT_EQ(column(loaded, ScheduleList::Command), column(oneByOne, ScheduleList::Command));
    EXPECT_EQ(column(loaded, ScheduleList::Command), QStringList({"empty1", "b", "existing", "d", "a", "c", "empty2"}));
    EXPECT_EQ(loaded.records().size(), 7);
}

TEST(ScheduleList, aSelectionFollowsItsEntryWhenTheListResorts)
{
    ScheduleList list(ordinal);
    const Id a = add(list, "2021/11/25 18:15");
    add(list, "2021/11/25 18:16");
    const Id empty = list.append(); // out of order: the next change sorts everything
    Q_UNUSED(empty);
    const QPersistentModelIndex selected = list.index(list.rowOf(a), 0);
    add(list, "2021/11/25 18:00");
    EXPECT_EQ(selected.row(), list.rowOf(a));
    list.setDateTimeText(a, "2021/11/25 23:00");
    EXPECT_EQ(selected.row(), list.rowOf(a));
}

} // namespace
