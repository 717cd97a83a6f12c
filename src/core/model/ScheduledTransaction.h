#pragma once

#include "model/Frequency.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tobaru
{

// A reminder for a bill, an income or a transfer that recurs or happens once.
struct ScheduledTransaction {
    QUuid id {};
    QString payee {};
    // Where an occurrence is recorded.
    QUuid accountID {};
    // What an occurrence adds to `accountID`: a bill or the outgoing side of a transfer is
    // below zero, an income above.
    Decimal amount {};
    std::optional<QUuid> categoryID {};
    // Present for a transfer from `accountID` to this account.
    std::optional<QUuid> transferAccountID {};
    QString memo {};
    Frequency frequency = Frequency::monthly;
    Instant nextDate {};
    // The last instant an occurrence may fall at (inclusive); absent: never ends by date.
    std::optional<Instant> endDate {};
    // Occurrences are recorded without the user as they fall due.
    bool autoEnter = false;

    static constexpr std::size_t maxOccurrences = 500;

    bool isTransfer() const { return transferAccountID.has_value(); }
    // Above zero and not a transfer.
    bool isIncome() const;
    // The due dates from `nextDate` up to `through` and `endDate` (both inclusive, exact
    // instants), each stepped from the previous one; at most 500.
    std::vector<Instant> occurrences(Instant through, const Calendar& calendar) const;

    friend bool operator==(const ScheduledTransaction&, const ScheduledTransaction&) = default;
};

size_t qHash(const ScheduledTransaction& reminder, size_t seed = 0);

} // namespace tobaru
