#include "ops/StatementDuplicates.h"

#include <algorithm>
#include <cstdlib>

namespace tobaru
{

namespace
{

// Dates at most 3 whole calendar days apart are less than 4 days plus the largest change of a
// zone's UTC offset (a day, where a zone once skipped one) apart in absolute time; 8 days
// leaves room to spare. Only entries inside this window need the calendar's day count.
constexpr std::int64_t windowMicroseconds = 8LL * 24 * 3600 * 1'000'000;

} // namespace

StatementDuplicates::StatementDuplicates(std::span<const Transaction> transactions, const Calendar& calendar)
    : m_transactions(transactions)
    , m_calendar(calendar)
{
    for (const Transaction& transaction : transactions) {
        if (transaction.importID && !transaction.importID->isEmpty()) {
            m_importIDs.insert(*transaction.importID);
        }
        m_byAmount[transaction.amount].push_back(Candidate {transaction.date, &transaction});
    }
    for (auto& [amount, candidates] : m_byAmount) {
        std::stable_sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.date < b.date; });
    }
}

bool StatementDuplicates::sameImportID(const ImportedTransaction& line, const Transaction& transaction)
{
    return line.importID && !line.importID->isEmpty() && transaction.importID == line.importID;
}

bool StatementDuplicates::matches(
    const ImportedTransaction& line, const Transaction& transaction, const Calendar& calendar)
{
    return transaction.amount == line.amount
        && QString::compare(transaction.payee, line.payee, Qt::CaseInsensitive) == 0
        && std::abs(calendar.daysBetween(transaction.date, line.date)) <= 3;
}

bool StatementDuplicates::contains(const ImportedTransaction& line) const
{
    if (line.importID && !line.importID->isEmpty() && m_importIDs.contains(*line.importID)) {
        return true;
    }
    const auto bucket = m_byAmount.find(line.amount);
    if (bucket == m_byAmount.end()) {
        return false;
    }
    const std::vector<Candidate>& candidates = bucket->second;
    const Instant from = line.date.addingMicroseconds(-windowMicroseconds);
    const Instant through = line.date.addingMicroseconds(windowMicroseconds);
    auto it = std::lower_bound(candidates.begin(), candidates.end(), from,
        [](const Candidate& candidate, Instant date) { return candidate.date < date; });
    for (; it != candidates.end() && it->date <= through; ++it) {
        if (matches(line, *it->transaction, m_calendar)) {
            return true;
        }
    }
    return false;
}

} // namespace tobaru
