#include "ops/StatementDuplicates.h"

#include <cstdlib>

namespace tobaru
{

namespace
{

// Dates at most 3 whole calendar days apart are less than 4 days plus the largest change of a
// zone's UTC offset (a day, where a zone once skipped one) apart in absolute time; 8 days
// leaves room to spare. Only entries inside this window need the calendar's day count.
constexpr std::int64_t windowMicroseconds = 8LL * 24 * 3600 * 1'000'000;

std::u16string_view view(QStringView units)
{
    return std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size()));
}

} // namespace

void StatementDuplicates::add(const Transaction& transaction)
{
    if (transaction.importID && !transaction.importID->isEmpty()) {
        m_importIDs.insert(view(*transaction.importID));
    }
    m_candidates.push_back(Candidate {transaction.amount, transaction.date, &transaction});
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
    if (line.importID && !line.importID->isEmpty() && m_importIDs.contains(view(*line.importID))) {
        return true;
    }
    const Candidate from {line.amount, line.date.addingMicroseconds(-windowMicroseconds), nullptr};
    const Instant through = line.date.addingMicroseconds(windowMicroseconds);
    for (auto it = std::lower_bound(m_candidates.begin(), m_candidates.end(), from, candidateBefore);
         it != m_candidates.end() && it->amount == line.amount && it->date <= through; ++it) {
        if (matches(line, *it->transaction, m_calendar)) {
            return true;
        }
    }
    return false;
}

} // namespace tobaru
