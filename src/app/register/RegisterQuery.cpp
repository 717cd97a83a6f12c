#include "RegisterQuery.h"

#include "io/Exporter.h"
#include "kit/WorkPool.h"
#include "money/DateRangePreset.h"
#include "money/Text.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <unordered_map>

namespace tobaru
{

namespace
{

const QString uncategorized = QStringLiteral("Uncategorized");

// Collects each entry's value once per distinct value.
template <typename Distinct, typename ValueOf> void collect(Distinct& distinct, std::size_t count, ValueOf valueOf)
{
    distinct.clear();
    distinct.ofEntry.resize(count);
    for (std::size_t p = 0; p < count; ++p) {
        distinct.ofEntry[p] = distinct.add(valueOf(p));
    }
    distinct.ready = true;
}

// The place of each text in the collator's order, equal texts sharing a place.
std::vector<int> ranksOf(const std::vector<QString>& texts, const QCollator& collator)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts) {
        keys.push_back(collator.sortKey(text));
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<int> ranks(texts.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k]].compare(keys[order[k - 1]]) != 0) {
            ++rank;
        }
        ranks[order[k]] = rank;
    }
    return ranks;
}

QCollator sortCollator(const QLocale& locale)
{
    QCollator collator = Text::nameCollator(locale);
    // Cheque numbers and names with numbers in them sort as a person reads them: 9 before 10.
    collator.setNumericMode(true);
    return collator;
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

bool containsIgnoringCase(QStringView text, QStringView query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

bool anyContainsIgnoringCase(const QStringList& texts, QStringView query)
{
    return std::any_of(
        texts.cbegin(), texts.cend(), [query](const QString& text) { return containsIgnoringCase(text, query); });
}

QString amountText(const Decimal& magnitude)
{
    return Exporter::plain(magnitude);
}

// The value of a search text that reads as a plain number ("94.90", "-12", ".5"): digits,
// at most one point, and an optional minus sign in front; nothing for any other text.
std::optional<Decimal> plainNumber(QStringView query)
{
    QStringView digits = query.startsWith(u'-') ? query.mid(1) : query;
    bool point = false;
    bool digit = false;
    for (const QChar c : digits) {
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    return digit ? Decimal::parse(query) : std::nullopt;
}

// Marks, per distinct value, whether the query is found in it.
template <typename Value, typename Test> std::vector<char> hits(const std::vector<Value>& values, Test test)
{
    std::vector<char> found(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        found[i] = test(values[i]) ? 1 : 0;
    }
    return found;
}

// The marks of a field's distinct values, tested only for the values added since they were
// made (values are only ever appended until the field is made afresh).
template <typename Marks, typename Distinct, typename Test>
const std::vector<char>& marksOf(Marks& marks, const Distinct& distinct, Test test)
{
    if (marks.generation != distinct.generation) {
        marks.generation = distinct.generation;
        marks.found.clear();
    }
    marks.found.reserve(distinct.values.size());
    for (std::size_t i = marks.found.size(); i < distinct.values.size(); ++i) {
        marks.found.push_back(test(distinct.values[i]) ? 1 : 0);
    }
    return marks.found;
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

    // `uncategorized` tells whether the category text is "Uncategorized"; asked only for that
    // filter.
    template <typename Uncategorized>
    bool keeps(RegisterFilter filter, Instant date, ClearedState cleared, Uncategorized isUncategorized,
        const Calendar& calendar) const
    {
        switch (filter) {
        case RegisterFilter::all:
            return true;
        case RegisterFilter::thisMonth:
            return thisMonth.contains(date);
        case RegisterFilter::last30:
            return date >= last30;
        case RegisterFilter::last90:
            return date >= last90;
        case RegisterFilter::thisYear:
            return calendar.year(date) == year;
        case RegisterFilter::uncleared:
            return cleared == ClearedState::uncleared;
        case RegisterFilter::uncategorized:
            return isUncategorized();
        }
        return true;
    }
};

std::uint64_t RegisterQuery::nextGeneration()
{
    // Fields are made on the window's thread and on the warm-up's.
    static std::atomic<std::uint64_t> last {0};
    return ++last;
}

RegisterQuery::RegisterQuery(const QLocale& locale)
    : m_collator(sortCollator(locale))
    , m_index(std::make_shared<const LibraryIndex>())
{
}

void RegisterQuery::setIndex(std::shared_ptr<const LibraryIndex> index, const QUuid& accountID)
{
    const std::span<const Transaction* const> entries = index->transactionsByAccount(accountID);
    // A warm-up of the old index finishes first, so its work carries over too.
    adoptPrepared();
    if (accountID != m_accountID) {
        m_texts = Texts();
    } else {
        // The old index is alive until the end of this call, so an entry at the same address
        // is the same, unchanged entry.
        const std::vector<Run> carried = unchangedEntries(entries);
        const std::size_t count = entries.size();
        const auto field = [&](auto member) { return [&, member](std::size_t p) { return entries[p]->*member; }; };
        m_texts.payees.carry(carried, count, field(&Transaction::payee));
        m_texts.checkNumbers.carry(carried, count, field(&Transaction::checkNumber));
        m_texts.memos.carry(carried, count, field(&Transaction::memo));
        m_texts.tags.carry(carried, count, field(&Transaction::tags));
        m_texts.amounts.carry(carried, count, field(&Transaction::amount));
        // Category texts name categories and accounts, which an edit may rename.
        if (index->categoryPaths() == m_index->categoryPaths() && index->accounts() == m_index->accounts()) {
            m_texts.categories.carry(
                carried, count, [&](std::size_t p) { return index->categoryDescription(*entries[p]); });
        } else {
            m_texts.categories.clear();
        }
    }
    m_dates = index->registerDates(accountID);
    m_index = std::move(index);
    m_accountID = accountID;
    m_entries = entries;
}

std::vector<RegisterQuery::Run> RegisterQuery::unchangedEntries(std::span<const Transaction* const> entries) const
{
    // An edit adds, removes or moves a few entries and copies the storage of a few dozen
    // around them; the rest are the same entries in the same order. Walk both in step.
    constexpr std::size_t lookAhead = 8;
    std::vector<Run> runs;
    const auto append = [&runs](std::size_t p, std::ptrdiff_t old) {
        if (!runs.empty()) {
            Run& last = runs.back();
            const bool follows = old < 0 ? last.old < 0 : last.old >= 0 && last.old + last.length == old;
            if (follows) {
                ++last.length;
                return;
            }
        }
        runs.push_back({static_cast<std::ptrdiff_t>(p), old, 1});
    };
    std::size_t q = 0;
    const std::size_t oldCount = m_entries.size();
    for (std::size_t p = 0; p < entries.size(); ++p) {
        const Transaction* entry = entries[p];
        std::size_t match = oldCount;
        for (std::size_t j = q; j < std::min(oldCount, q + lookAhead); ++j) {
            if (m_entries[j] == entry || m_entries[j]->id == entry->id) {
                match = j;
                break;
            }
        }
        const bool same = match != oldCount && m_entries[match] == entry;
        // New here or moved here, or changed.
        append(p, same ? static_cast<std::ptrdiff_t>(match) : -1);
        if (match != oldCount) {
            q = match + 1;
        }
    }
    return runs;
}

bool RegisterQuery::isReady(const Texts& texts, Part part)
{
    switch (part) {
    case Part::payees:
        return texts.payees.ready;
    case Part::categories:
        return texts.categories.ready;
    case Part::checkNumbers:
        return texts.checkNumbers.ready;
    case Part::memos:
        return texts.memos.ready;
    case Part::tags:
        return texts.tags.ready;
    case Part::amounts:
        return texts.amounts.ready;
    }
    return false;
}

void RegisterQuery::build(
    Texts& texts, Part part, const LibraryIndex& index, std::span<const Transaction* const> entries)
{
    const std::size_t count = entries.size();
    switch (part) {
    case Part::payees:
        collect(texts.payees, count, [&](std::size_t p) { return entries[p]->payee; });
        break;
    case Part::checkNumbers:
        collect(texts.checkNumbers, count, [&](std::size_t p) { return entries[p]->checkNumber; });
        break;
    case Part::memos:
        collect(texts.memos, count, [&](std::size_t p) { return entries[p]->memo; });
        break;
    case Part::tags:
        collect(texts.tags, count, [&](std::size_t p) { return entries[p]->tags; });
        break;
    case Part::amounts:
        collect(texts.amounts, count, [&](std::size_t p) { return entries[p]->amount; });
        break;
    case Part::categories: {
        // The index words each category, transfer account and split count once.
        QHash<QUuid, QString> byCategory;
        QHash<QUuid, QString> byTransferAccount;
        QHash<qsizetype, QString> bySplitCount;
        collect(texts.categories, count, [&](std::size_t p) {
            const Transaction& entry = *entries[p];
            QString* text = entry.transferAccountID ? &byTransferAccount[*entry.transferAccountID]
                : entry.isSplit()                   ? &bySplitCount[entry.splits.size()]
                                                    : &byCategory[entry.categoryID.value_or(QUuid())];
            if (text->isNull()) {
                *text = index.categoryDescription(entry);
            }
            return *text;
        });
        break;
    }
    }
}

void RegisterQuery::prepare()
{
    const bool made = m_texts.payees.ready && m_texts.categories.ready && m_texts.checkNumbers.ready
        && m_texts.memos.ready && m_texts.tags.ready && m_texts.amounts.ready;
    if (m_prepared.isValid() || m_entries.empty() || made) {
        return;
    }
    // A collator of its own: copies share state that each one sets up lazily.
    m_prepared
        = QtConcurrent::run(workPool(), [index = m_index, accountID = m_accountID, locale = m_collator.locale()] {
              const QCollator collator = sortCollator(locale);
              auto texts = std::make_shared<Texts>();
              const std::span<const Transaction* const> entries = index->transactionsByAccount(accountID);
              for (const Part part :
                  {Part::payees, Part::categories, Part::checkNumbers, Part::memos, Part::tags, Part::amounts}) {
                  build(*texts, part, *index, entries);
              }
              for (Distinct<QString>* sorted : {&texts->payees, &texts->categories, &texts->checkNumbers}) {
                  sorted->ranks = ranksOf(sorted->values, collator);
              }
              return texts;
          });
}

void RegisterQuery::adoptPrepared() const
{
    if (!m_prepared.isValid()) {
        return;
    }
    const std::shared_ptr<Texts> prepared = m_prepared.result();
    m_prepared = {};
    const auto adopt = [](auto& mine, auto& theirs) {
        if (!mine.ready) {
            mine = std::move(theirs);
        }
    };
    adopt(m_texts.payees, prepared->payees);
    adopt(m_texts.categories, prepared->categories);
    adopt(m_texts.checkNumbers, prepared->checkNumbers);
    adopt(m_texts.memos, prepared->memos);
    adopt(m_texts.tags, prepared->tags);
    adopt(m_texts.amounts, prepared->amounts);
}

RegisterQuery::Texts& RegisterQuery::texts(Part part) const
{
    adoptPrepared();
    if (!isReady(m_texts, part)) {
        build(m_texts, part, *m_index, m_entries);
    }
    return m_texts;
}

RegisterQuery::Distinct<QString>& RegisterQuery::texts(RegisterColumn column) const
{
    switch (column) {
    case RegisterColumn::category:
        return texts(Part::categories).categories;
    case RegisterColumn::checkNumber:
        return texts(Part::checkNumbers).checkNumbers;
    default:
        return texts(Part::payees).payees;
    }
}

QString RegisterQuery::searchQuery(QStringView searchText)
{
    return Text::trimmed(searchText);
}

std::vector<char> RegisterQuery::searchHits(const QString& query) const
{
    // A row is found when any of these holds: payee, category or memo contains the query
    // (case ignored), the cheque number contains it exactly, a tag contains it (case ignored),
    // or the plain text of the amount's magnitude contains it exactly. A query that reads as a
    // plain number also finds an amount equal to it, or whose magnitude is: "94.90" and
    // "-94.90" find -94.90 however many zeros either is written with. Each test is made once
    // per distinct value of its field.
    const auto ignoringCase = [&query](const QString& text) { return containsIgnoringCase(text, query); };
    const Distinct<QString>& payees = texts(RegisterColumn::payee);
    const Distinct<QString>& categories = texts(RegisterColumn::category);
    const Distinct<QString>& checkNumbers = texts(RegisterColumn::checkNumber);
    SearchMarks& marks = m_searchMarks;
    if (marks.query != query) {
        marks = SearchMarks();
        marks.query = query;
    }
    const std::vector<char>& payeeHits = marksOf(marks.payees, payees, ignoringCase);
    const std::vector<char>& categoryHits = marksOf(marks.categories, categories, ignoringCase);
    const std::vector<char>& memoHits = marksOf(marks.memos, texts(Part::memos).memos, ignoringCase);
    const std::vector<char>& checkNumberHits = marksOf(marks.checkNumbers, checkNumbers,
        [&query](const QString& text) { return text.contains(query, Qt::CaseSensitive); });
    const std::vector<char>& tagHits = marksOf(marks.tags, texts(Part::tags).tags,
        [&query](const QStringList& list) { return anyContainsIgnoringCase(list, query); });
    const std::optional<Decimal> number = plainNumber(query);
    const std::vector<char>& amountHits
        = marksOf(marks.amounts, texts(Part::amounts).amounts, [&query, &number](const Decimal& amount) {
              const Decimal magnitude = amount.magnitude();
              return (number && (amount == *number || magnitude == *number)) || amountText(magnitude).contains(query);
          });
    std::vector<char> found(m_entries.size());
    for (std::size_t p = 0; p < m_entries.size(); ++p) {
        found[p] = payeeHits[payees.ofEntry[p]] || categoryHits[categories.ofEntry[p]]
            || memoHits[m_texts.memos.ofEntry[p]] || checkNumberHits[checkNumbers.ofEntry[p]]
            || tagHits[m_texts.tags.ofEntry[p]] || amountHits[m_texts.amounts.ofEntry[p]];
    }
    return found;
}

bool RegisterQuery::keeps(RegisterFilter filter, const RegisterRow& row, Instant now, const Calendar& calendar)
{
    return Bounds(now, calendar)
        .keeps(
            filter, row.date, row.cleared, [&row] { return row.categoryName == uncategorized; }, calendar);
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

std::vector<std::int64_t> RegisterQuery::textOrder(RegisterColumn column, const std::vector<int>& shown) const
{
    Distinct<QString>& cached = texts(column);
    if (cached.ranks.size() != cached.values.size()) {
        cached.ranks = ranksOf(cached.values, m_collator);
    }
    std::vector<std::int64_t> order(m_entries.size());
    for (const int p : shown) {
        order[p] = cached.ranks[cached.ofEntry[p]];
    }
    return order;
}

std::vector<int> RegisterQuery::positions(const Criteria& criteria) const
{
    const int count = size();
    const Bounds bounds(criteria.now, criteria.calendar);
    const QString query = searchQuery(criteria.searchText);
    const std::vector<char> found = query.isEmpty() ? std::vector<char>() : searchHits(query);
    std::vector<char> uncategorizedText;
    if (criteria.filter == RegisterFilter::uncategorized) {
        uncategorizedText
            = hits(texts(RegisterColumn::category).values, [](const QString& text) { return text == uncategorized; });
    }
    // Only the cleared filter reads the entries themselves; the others read the dates laid
    // side by side, the search's and the categories' marks, or nothing.
    const bool readsCleared = criteria.filter == RegisterFilter::uncleared;
    std::vector<int> shown;
    if (criteria.filter == RegisterFilter::all && found.empty()) {
        shown.resize(m_entries.size());
        std::iota(shown.begin(), shown.end(), 0);
    } else {
        shown.reserve(m_entries.size());
        for (int p = 0; p < count; ++p) {
            if ((found.empty() || found[p])
                && bounds.keeps(
                    criteria.filter, m_dates[p], readsCleared ? m_entries[p]->cleared : ClearedState::uncleared,
                    [&] { return uncategorizedText[m_texts.categories.ofEntry[p]] != 0; }, criteria.calendar)) {
                shown.push_back(p);
            }
        }
    }

    QList<RegisterSortKey> keys;
    for (const RegisterSortKey& key : criteria.sortOrder) {
        if (isSortable(key.column)) {
            keys.append(key);
        }
    }
    if (keys.isEmpty()) {
        return shown;
    }
    // The register is in date order already: by date alone is that order, or its days
    // reversed with each day's entries kept in register order.
    if (keys.size() == 1 && keys.front().column == RegisterColumn::date) {
        if (!keys.front().ascending) {
            std::vector<int> reversed;
            reversed.reserve(shown.size());
            std::size_t end = shown.size();
            while (end > 0) {
                std::size_t start = end - 1;
                while (start > 0 && m_dates[shown[start - 1]] == m_dates[shown[end - 1]]) {
                    --start;
                }
                reversed.insert(reversed.end(), shown.begin() + static_cast<std::ptrdiff_t>(start),
                    shown.begin() + static_cast<std::ptrdiff_t>(end));
                end = start;
            }
            shown = std::move(reversed);
        }
        return shown;
    }

    // Each key's values laid out by position, so the sort compares numbers in place rather
    // than following pointers to the entries.
    struct Column {
        bool ascending;
        std::vector<std::int64_t> whole;
        std::vector<Decimal> amounts;
    };
    std::vector<Column> columns;
    const LibraryIndex::RegisterBalances balances = m_index->registerBalances(m_accountID);
    for (const RegisterSortKey& key : keys) {
        Column column {key.ascending, {}, {}};
        switch (key.column) {
        case RegisterColumn::cleared:
        case RegisterColumn::date:
            column.whole.resize(m_entries.size());
            for (const int p : shown) {
                column.whole[p] = key.column == RegisterColumn::date ? m_dates[p].microseconds()
                                                                     : clearedRank(m_entries[p]->cleared);
            }
            break;
        case RegisterColumn::checkNumber:
        case RegisterColumn::payee:
        case RegisterColumn::category:
            column.whole = textOrder(key.column, shown);
            break;
        case RegisterColumn::payment:
        case RegisterColumn::deposit:
        case RegisterColumn::balance:
            column.amounts.resize(m_entries.size());
            for (const int p : shown) {
                const Decimal& amount = m_entries[p]->amount;
                column.amounts[p] = key.column == RegisterColumn::balance ? balances[static_cast<std::size_t>(p)]
                    : key.column == RegisterColumn::payment               ? (amount.isNegative() ? -amount : Decimal())
                                                                          : (amount > Decimal() ? amount : Decimal());
            }
            break;
        case RegisterColumn::tags:
            break;
        }
        columns.push_back(std::move(column));
    }
    // Stable: rows that tie under every key keep register order.
    std::stable_sort(shown.begin(), shown.end(), [&columns](int a, int b) {
        for (const Column& column : columns) {
            int c = 0;
            if (!column.whole.empty()) {
                c = column.whole[a] < column.whole[b] ? -1 : (column.whole[b] < column.whole[a] ? 1 : 0);
            } else {
                c = column.amounts[a] < column.amounts[b] ? -1 : (column.amounts[b] < column.amounts[a] ? 1 : 0);
            }
            if (c != 0) {
                return column.ascending ? c < 0 : c > 0;
            }
        }
        return false;
    });
    return shown;
}

} // namespace tobaru
