#pragma once

#include "index/LibraryIndex.h"
#include "index/RegisterRow.h"
#include "money/Calendar.h"
#include "money/Instant.h"
#include "register/RegisterFilter.h"

#include <QCollator>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace tobaru
{

// The register's columns, left to right.
enum class RegisterColumn { cleared, date, checkNumber, payee, category, tags, payment, deposit, balance };
inline constexpr int registerColumnCount = 9;

// One step of the register's sort: rows are ordered by the first key, ties by the next, and
// rows that tie under every key keep their order in the account's register.
struct RegisterSortKey {
    RegisterColumn column = RegisterColumn::date;
    bool ascending = true;

    friend bool operator==(const RegisterSortKey&, const RegisterSortKey&) = default;
};

// What the register shows when it has no row.
enum class RegisterEmptyState { none, noTransactions, noSearchResults };

// Which of an account's register entries are on show, and in what order: the filter, the
// search and the sort, computed in plain passes over the index's entries (never per paint).
// No row is made for this: the entries are read where the index keeps them, and the category
// texts, text sort orders and the amounts' search texts are worked out on first use and kept
// for that index.
class RegisterQuery
{
public:
    struct Criteria {
        RegisterFilter filter = RegisterFilter::all;
        // As typed; spaces and tabs around it are not part of the search.
        QString searchText;
        QList<RegisterSortKey> sortOrder = defaultSortOrder();
        // The filters' dates are taken from these.
        Instant now;
        Calendar calendar = Calendar::utc();
    };

    // Newest first; the entries of one day in register order.
    static QList<RegisterSortKey> defaultSortOrder() { return {{RegisterColumn::date, false}}; }

    // `locale` orders the text columns.
    explicit RegisterQuery(const QLocale& locale = QLocale());

    // Makes every search and sort text of the current index on another thread, so the first
    // keystroke or header click finds them made (or waits only for the rest of that work).
    void prepare();

    // The account's register in this index.
    void setIndex(std::shared_ptr<const LibraryIndex> index, const QUuid& accountID);
    const std::shared_ptr<const LibraryIndex>& index() const { return m_index; }
    const QUuid& accountID() const { return m_accountID; }
    // How many entries the account's register holds.
    int size() const { return static_cast<int>(m_entries.size()); }

    // Positions in the account's register (0 is the oldest) of the rows on show, in the order
    // shown.
    std::vector<int> positions(const Criteria& criteria) const;

    // The search text without the spaces and tabs around it; empty: no search.
    static QString searchQuery(QStringView searchText);
    // Whether a row stays under a filter at `now`.
    static bool keeps(RegisterFilter filter, const RegisterRow& row, Instant now, const Calendar& calendar);

    // The placeholder over a table of `shownRows` rows: "No Transactions" only for an
    // unfiltered register without search text (spaces count as text).
    static RegisterEmptyState emptyState(qsizetype shownRows, QStringView searchText, RegisterFilter filter);

    // The new sort after a click on a column's header: that column first (its direction
    // turned over when it was first already, else ascending), the others after it.
    static QList<RegisterSortKey> sortedBy(const QList<RegisterSortKey>& sortOrder, RegisterColumn column);
    static bool isSortable(RegisterColumn column) { return column != RegisterColumn::tags; }

private:
    struct Bounds;
    struct ValueHash {
        std::size_t operator()(const QString& text) const { return qHash(text); }
        std::size_t operator()(const QStringList& texts) const { return qHash(texts); }
        std::size_t operator()(const Decimal& value) const { return value.hash(); }
    };
    // One field of the entries with each distinct value kept once: a register of 100,000
    // entries has a few thousand payees, so a search tests each payee once and a sort orders
    // each once. Made on first use, and carried to the next index for every entry that did
    // not change, so an edit works out only the values of the entries it touched.
    // Entries first .. first + length - 1 of a new index: the old index's entries from `old`
    // on, unchanged, or new ones (old -1).
    struct Run {
        std::ptrdiff_t first;
        std::ptrdiff_t old;
        std::ptrdiff_t length;
    };
    template <typename Value> struct Distinct {
        bool ready = false;
        // Changes whenever `values` is made afresh, so marks kept per value know they are stale.
        std::uint64_t generation = 0;
        // Per entry, the position of its value in `values`.
        std::vector<int> ofEntry;
        std::vector<Value> values;
        // Per value, its place in the column's order; empty until first sorted by.
        std::vector<int> ranks;
        std::unordered_map<Value, int, ValueHash> lookup;

        void clear()
        {
            ready = false;
            generation = nextGeneration();
            ofEntry.clear();
            values.clear();
            ranks.clear();
            lookup.clear();
        }
        // The position of `value` in `values`, added when new.
        int add(Value value)
        {
            auto [found, added] = lookup.try_emplace(value, static_cast<int>(values.size()));
            if (added) {
                values.push_back(std::move(value));
            }
            return found->second;
        }
        // For an index made of `runs` of the old entries (and new ones); `count` entries.
        template <typename ValueOf> void carry(const std::vector<Run>& runs, std::size_t count, ValueOf valueOf)
        {
            if (!ready) {
                return;
            }
            const std::size_t valueCount = values.size();
            std::vector<int> next(count);
            for (const Run& run : runs) {
                if (run.old >= 0) {
                    std::copy_n(ofEntry.begin() + run.old, run.length, next.begin() + run.first);
                } else {
                    for (std::ptrdiff_t p = run.first; p < run.first + run.length; ++p) {
                        next[static_cast<std::size_t>(p)] = add(valueOf(static_cast<std::size_t>(p)));
                    }
                }
            }
            ofEntry = std::move(next);
            if (values.size() != valueCount) {
                ranks.clear();
            }
        }
    };
    // Every field's distinct values for one index; the parts are made as they are first needed.
    struct Texts {
        Distinct<QString> payees;
        Distinct<QString> categories;
        Distinct<QString> checkNumbers;
        Distinct<QString> memos;
        Distinct<QStringList> tags;
        Distinct<Decimal> amounts;
    };
    enum class Part { payees, categories, checkNumbers, memos, tags, amounts };
    static std::uint64_t nextGeneration();
    // Whether a search finds each distinct value of one field, kept for the last search: an
    // edit adds a few values, and only those are tested again.
    struct Marks {
        std::uint64_t generation = 0;
        std::vector<char> found;
    };
    struct SearchMarks {
        QString query;
        Marks payees;
        Marks categories;
        Marks checkNumbers;
        Marks memos;
        Marks tags;
        Marks amounts;
    };
    static void build(Texts& texts, Part part, const LibraryIndex& index, std::span<const Transaction* const> entries);
    static bool isReady(const Texts& texts, Part part);
    // The texts with `part` made; takes over a warm-up first.
    Texts& texts(Part part) const;
    Distinct<QString>& texts(RegisterColumn column) const;
    void adoptPrepared() const;
    // Per entry, its order in a text column.
    std::vector<std::int64_t> textOrder(RegisterColumn column, const std::vector<int>& shown) const;
    std::vector<char> searchHits(const QString& query) const;
    // `entries` as runs of m_entries' unchanged entries and of new ones, in order.
    std::vector<Run> unchangedEntries(std::span<const Transaction* const> entries) const;

    QCollator m_collator;
    std::shared_ptr<const LibraryIndex> m_index;
    QUuid m_accountID;
    std::span<const Transaction* const> m_entries;
    std::span<const Instant> m_dates;
    mutable Texts m_texts;
    mutable SearchMarks m_searchMarks;
    // The texts of the current index being made on another thread.
    mutable QFuture<std::shared_ptr<Texts>> m_prepared;
};

} // namespace tobaru
