#pragma once

#include "model/ImportedTransaction.h"
#include "model/Transaction.h"
#include "money/Calendar.h"

#include <QSet>
#include <QString>

#include <span>
#include <unordered_map>
#include <vector>

namespace tobaru
{

// The duplicate test of statement lines against one fixed list of entries, prepared once so
// that each line looks only at entries with its import id or its amount and a nearby date. The
// answers are those of testing the line against every entry in turn.
class StatementDuplicates
{
public:
    // Keeps a view of `transactions`: the list must outlive this object and stay unchanged.
    StatementDuplicates(std::span<const Transaction> transactions, const Calendar& calendar);

    bool contains(const ImportedTransaction& line) const;

    // The rule for one line and one entry, apart from the import id.
    static bool matches(const ImportedTransaction& line, const Transaction& transaction, const Calendar& calendar);
    static bool sameImportID(const ImportedTransaction& line, const Transaction& transaction);

private:
    struct Candidate {
        Instant date;
        const Transaction* transaction;
    };

    std::span<const Transaction> m_transactions;
    Calendar m_calendar;
    QSet<QString> m_importIDs;
    // Entries by amount, each list ascending by date.
    std::unordered_map<Decimal, std::vector<Candidate>> m_byAmount;
};

} // namespace tobaru
