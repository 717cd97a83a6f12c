#pragma once

#include "index/LibraryIndex.h"
#include "index/RegisterRow.h"
#include "money/Calendar.h"
#include "money/Instant.h"
#include "register/RegisterFilter.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
    // One field of the entries with each distinct value kept once: a register of 100,000
    // entries has a few thousand payees, so a search tests each payee once and a sort orders
    // each once. Made on first use for an index.
    template <typename Value> struct Distinct {
        bool ready = false;
        // Per entry, the position of its value in `values`.
        std::vector<int> ofEntry;
        std::vector<Value> values;
        // Per value, its place in the column's order; empty until first sorted by.
        std::vector<int> ranks;
    };
    Distinct<QString>& texts(RegisterColumn column) const;
    const Distinct<QString>& memos() const;
    const Distinct<QStringList>& tags() const;
    const Distinct<Decimal>& magnitudes() const;
    // Per entry, its order in a text column.
    std::vector<std::int64_t> textOrder(RegisterColumn column, const std::vector<int>& shown) const;
    std::vector<char> searchHits(const QString& query) const;

    QCollator m_collator;
    std::shared_ptr<const LibraryIndex> m_index;
    QUuid m_accountID;
    std::span<const Transaction* const> m_entries;
    mutable Distinct<QString> m_payees;
    mutable Distinct<QString> m_categories;
    mutable Distinct<QString> m_checkNumbers;
    mutable Distinct<QString> m_memos;
    mutable Distinct<QStringList> m_tags;
    mutable Distinct<Decimal> m_magnitudes;
};

} // namespace tobaru
