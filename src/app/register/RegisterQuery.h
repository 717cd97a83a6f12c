#pragma once

#include "index/RegisterRow.h"
#include "money/Calendar.h"
#include "money/Instant.h"
#include "register/RegisterFilter.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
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

// Which of an account's register rows are on show, and in what order: the filter, the search
// and the sort, computed in plain passes over the rows (never per paint). The rows are taken
// once per index; text sort orders and the amounts' search texts are worked out on first use
// and kept for those rows.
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

    // The account's rows in register order, with their running balances.
    void setRows(QList<RegisterRow> rows);
    const std::shared_ptr<const std::vector<RegisterRow>>& rows() const { return m_rows; }

    // Positions into rows() of the rows on show, in the order shown.
    std::vector<int> positions(const Criteria& criteria) const;

    // The search text without the spaces and tabs around it; empty: no search.
    static QString searchQuery(QStringView searchText);
    // Whether a row is found by a (trimmed, non-empty) query: payee, category, memo (case
    // ignored), cheque number (exactly), a tag (case ignored), or the plain text of the
    // amount's magnitude (exactly).
    static bool matches(const RegisterRow& row, QStringView query);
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
    const std::vector<int>& textRanks(RegisterColumn column) const;
    bool matchesAt(int position, QStringView query) const;

    QCollator m_collator;
    std::shared_ptr<const std::vector<RegisterRow>> m_rows;
    // Per row, the order of its cheque number, payee and category among the rows' texts;
    // empty until first sorted by.
    mutable std::vector<int> m_checkNumberRanks;
    mutable std::vector<int> m_payeeRanks;
    mutable std::vector<int> m_categoryRanks;
    // Per row, the plain text of its amount's magnitude; null until first searched.
    mutable std::vector<QString> m_amountTexts;
};

} // namespace tobaru
