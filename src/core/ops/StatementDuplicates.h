#pragma once

#include "model/ImportedTransaction.h"
#include "model/Transaction.h"
#include "money/Calendar.h"

#include <QString>

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tobaru
{

// The duplicate test of statement lines against one fixed list of entries, prepared once so
// that each line looks only at entries with its import id, or with its amount and a nearby
// date. The answers are those of testing the line against every entry in turn.
class StatementDuplicates
{
public:
    // Keeps pointers to the entries: they must outlive this object and stay unchanged.
    template <typename Range>
    StatementDuplicates(Range&& transactions, const Calendar& calendar)
        : m_calendar(calendar)
    {
        for (const Transaction& transaction : transactions) {
            add(transaction);
        }
        std::sort(m_candidates.begin(), m_candidates.end(), candidateBefore);
    }

    bool contains(const ImportedTransaction& line) const;

    // The rule for one line and one entry, apart from the import id.
    static bool matches(const ImportedTransaction& line, const Transaction& transaction, const Calendar& calendar);
    static bool sameImportID(const ImportedTransaction& line, const Transaction& transaction);

private:
    struct Candidate {
        Decimal amount;
        Instant date;
        const Transaction* transaction;
    };
    static bool candidateBefore(const Candidate& a, const Candidate& b)
    {
        return a.amount < b.amount || (a.amount == b.amount && a.date < b.date);
    }

    void add(const Transaction& transaction);

    Calendar m_calendar;
    // Views of the entries' own import ids (QString's hash is several times slower).
    std::unordered_set<std::u16string_view> m_importIDs;
    // Ascending by amount, then date.
    std::vector<Candidate> m_candidates;
};

} // namespace tobaru
