#include "RegisterQuery.h"

#include "io/Exporter.h"
#include "money/DateRangePreset.h"
#include "money/Text.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace tobaru
{

namespace
{

const QString uncategorized = QStringLiteral("Uncategorized");

// The order of each row's text among all the rows' texts, equal texts (to the collator)
// sharing a rank. Each distinct text gets one sort key, so a register of a few hundred
// payees sorts as fast as integers.
std::vector<int> ranksOf(const std::vector<RegisterRow>& rows, QString RegisterRow::*field, const QCollator& collator)
{
    QHash<QString, int> distinct;
    std::vector<QString> texts;
    std::vector<int> textOfRow(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString& text = rows[i].*field;
        auto found = distinct.constFind(text);
        if (found == distinct.cend()) {
            found = distinct.insert(text, static_cast<int>(texts.size()));
            texts.push_back(text);
        }
        textOfRow[i] = *found;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts) {
        keys.push_back(collator.sortKey(text));
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<int> rankOfText(texts.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k]].compare(keys[order[k - 1]]) != 0) {
            ++rank;
        }
        rankOfText[order[k]] = rank;
    }
    std::vector<int> ranks(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ranks[i] = rankOfText[textOfRow[i]];
    }
    return ranks;
}

// The first-column order: cleared, reconciled, uncleared (the case names' order).
int clearedRank(ClearedState state)
{
    switch (state) {
    case ClearedState::cleared:
        return 0;
    case ClearedState::reconciled:
        return 1;
    case ClearedState::uncleared:
        break;
    }
    return 2;
}

template <typename T> int compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool containsIgnoringCase(QStringView text, QStringView query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

QString amountText(const RegisterRow& row)
{
    return Exporter::plain(row.amount.magnitude());
}

// Every search step but the amount's; the amount's text is asked for only when they fail.
template <typename AmountText> bool matchesRow(const RegisterRow& row, QStringView query, AmountText amount)
{
    if (containsIgnoringCase(row.payee, query) || containsIgnoringCase(row.categoryName, query)
        || containsIgnoringCase(row.memo, query) || row.checkNumber.contains(query, Qt::CaseSensitive)) {
        return true;
    }
    for (const QString& tag : row.tags) {
        if (containsIgnoringCase(tag, query)) {
            return true;
        }
    }
    return amount().contains(query, Qt::CaseSensitive);
}

} // namespace

// The date limits of the filters at one instant.
struct RegisterQuery::Bounds {
    DateInterval thisMonth;
    Instant last30;
    Instant last90;
    int year;

    Bounds(Instant now, const Calendar& calendar)
        : thisMonth(interval(DateRangePreset::thisMonth, now, calendar))
        , last30(calendar.addingDays(now, -30).value_or(now))
        , last90(calendar.addingDays(now, -90).value_or(now))
        , year(calendar.year(now))
    {
    }

    bool keeps(RegisterFilter filter, const RegisterRow& row, const Calendar& calendar) const
    {
        switch (filter) {
        case RegisterFilter::all:
            return true;
        case RegisterFilter::thisMonth:
            return thisMonth.contains(row.date);
        case RegisterFilter::last30:
            return row.date >= last30;
        case RegisterFilter::last90:
            return row.date >= last90;
        case RegisterFilter::thisYear:
            return calendar.year(row.date) == year;
        case RegisterFilter::uncleared:
            return row.cleared == ClearedState::uncleared;
        case RegisterFilter::uncategorized:
            return row.categoryName == uncategorized;
        }
        return true;
    }
};

RegisterQuery::RegisterQuery(const QLocale& locale)
    : m_collator(Text::nameCollator(locale))
    , m_rows(std::make_shared<const std::vector<RegisterRow>>())
{
    // Cheque numbers and names with numbers in them sort as a person reads them: 9 before 10.
    m_collator.setNumericMode(true);
}

void RegisterQuery::setRows(QList<RegisterRow> rows)
{
    m_rows = std::make_shared<const std::vector<RegisterRow>>(
        std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_checkNumberRanks.clear();
    m_payeeRanks.clear();
    m_categoryRanks.clear();
    m_amountTexts.clear();
}

QString RegisterQuery::searchQuery(QStringView searchText)
{
    return Text::trimmed(searchText);
}

bool RegisterQuery::matches(const RegisterRow& row, QStringView query)
{
    return matchesRow(row, query, [&row] { return amountText(row); });
}

bool RegisterQuery::matchesAt(int position, QStringView query) const
{
    const RegisterRow& row = (*m_rows)[position];
    return matchesRow(row, query, [&]() -> const QString& {
        if (m_amountTexts.empty()) {
            m_amountTexts.resize(m_rows->size());
        }
        QString& text = m_amountTexts[position];
        if (text.isNull()) {
            text = amountText(row);
        }
        return text;
    });
}

bool RegisterQuery::keeps(RegisterFilter filter, const RegisterRow& row, Instant now, const Calendar& calendar)
{
    return Bounds(now, calendar).keeps(filter, row, calendar);
}

RegisterEmptyState RegisterQuery::emptyState(qsizetype shownRows, QStringView searchText, RegisterFilter filter)
{
    if (shownRows > 0) {
        return RegisterEmptyState::none;
    }
    return searchText.isEmpty() && filter == RegisterFilter::all ? RegisterEmptyState::noTransactions
                                                                 : RegisterEmptyState::noSearchResults;
}

QList<RegisterSortKey> RegisterQuery::sortedBy(const QList<RegisterSortKey>& sortOrder, RegisterColumn column)
{
    if (!isSortable(column)) {
        return sortOrder;
    }
    QList<RegisterSortKey> sorted;
    sorted.append({column, sortOrder.isEmpty() || sortOrder.front().column != column || !sortOrder.front().ascending});
    for (const RegisterSortKey& key : sortOrder) {
        if (key.column != column) {
            sorted.append(key);
        }
    }
    return sorted;
}

const std::vector<int>& RegisterQuery::textRanks(RegisterColumn column) const
{
    std::vector<int>* ranks = &m_payeeRanks;
    QString RegisterRow::*field = &RegisterRow::payee;
    if (column == RegisterColumn::checkNumber) {
        ranks = &m_checkNumberRanks;
        field = &RegisterRow::checkNumber;
    } else if (column == RegisterColumn::category) {
        ranks = &m_categoryRanks;
        field = &RegisterRow::categoryName;
    }
    if (ranks->size() != m_rows->size()) {
        *ranks = ranksOf(*m_rows, field, m_collator);
    }
    return *ranks;
}

std::vector<int> RegisterQuery::positions(const Criteria& criteria) const
{
    const std::vector<RegisterRow>& rows = *m_rows;
    std::vector<int> shown;
    shown.reserve(rows.size());
    const Bounds bounds(criteria.now, criteria.calendar);
    const QString query = searchQuery(criteria.searchText);
    for (int p = 0; p < static_cast<int>(rows.size()); ++p) {
        if (bounds.keeps(criteria.filter, rows[p], criteria.calendar) && (query.isEmpty() || matchesAt(p, query))) {
            shown.push_back(p);
        }
    }

    // Each key as a comparison of two positions; the text columns by their ranks.
    struct Key {
        RegisterColumn column;
        bool ascending;
        const std::vector<int>* ranks;
    };
    std::vector<Key> keys;
    for (const RegisterSortKey& key : criteria.sortOrder) {
        if (!isSortable(key.column)) {
            continue;
        }
        const bool text = key.column == RegisterColumn::checkNumber || key.column == RegisterColumn::payee
            || key.column == RegisterColumn::category;
        keys.push_back({key.column, key.ascending, text ? &textRanks(key.column) : nullptr});
    }
    if (keys.empty()) {
        return shown;
    }
    const auto order = [&rows](const Key& key, int a, int b) {
        const RegisterRow& x = rows[a];
        const RegisterRow& y = rows[b];
        switch (key.column) {
        case RegisterColumn::cleared:
            return compare(clearedRank(x.cleared), clearedRank(y.cleared));
        case RegisterColumn::date:
            return compare(x.date, y.date);
        case RegisterColumn::checkNumber:
        case RegisterColumn::payee:
        case RegisterColumn::category:
            return compare((*key.ranks)[a], (*key.ranks)[b]);
        case RegisterColumn::tags:
            return 0;
        case RegisterColumn::payment:
            return compare(x.payment(), y.payment());
        case RegisterColumn::deposit:
            return compare(x.deposit(), y.deposit());
        case RegisterColumn::balance:
            return compare(x.balance, y.balance);
        }
        return 0;
    };
    // Stable: rows that tie under every key keep register order.
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        for (const Key& key : keys) {
            const int c = order(key, a, b);
            if (c != 0) {
                return key.ascending ? c < 0 : c > 0;
            }
        }
        return false;
    });
    return shown;
}

} // namespace tobaru
