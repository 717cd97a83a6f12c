/*
 * Projects one account's balance day by day. Signed changes are collected in a hash keyed by each
 * day's first instant in microseconds. Reminder occurrences and entries recorded after today add
 * to it. A walk from today to the horizon then adds each day's change to the running balance.
 */
#include "BalanceForecast.h"

#include "BillsSchedule.h"
#include "index/LibraryIndex.h"

#include <QHash>

#include <algorithm>

namespace tobaru
{

QList<BalanceForecast::Point> BalanceForecast::forecast(
    const LibraryIndex& index, const QUuid& accountID, Instant now, int horizonDays, const Calendar& calendar)
{
    const Instant end = BillsSchedule::horizon(now, horizonDays, calendar);
    const Instant today = calendar.startOfDay(now);
    QHash<std::int64_t, Decimal> changes;
    for (const ScheduledTransaction& reminder : index.library().scheduled) {
        const bool from = reminder.accountID == accountID;
        const bool into = reminder.transferAccountID == accountID;
        if (!from && !into) {
            continue;
        }
        for (const Instant date : reminder.occurrences(end, calendar)) {
            // Clamping to today piles every overdue occurrence onto today's key.
            Decimal& change = changes[std::max(calendar.startOfDay(date), today).microseconds()];
            // A reminder both from and into the account changes it by zero.
            if (from) {
                change += reminder.amount;
            }
            if (into) {
                change -= reminder.amount;
            }
        }
    }

    // The current balance stops at the end of today; entries already recorded for later days
    // (a bill entered ahead of its date) still move the curve on their own day.
    const Instant counted = calendar.endOfDay(index.now());
    const std::span<const Transaction* const> entries = index.transactionsByAccount(accountID);
    // Walking from the newest entry back, the loop stops at the first one not after today's end,
    // so it needs the span in date order.
    for (auto it = entries.rbegin(); it != entries.rend() && (*it)->date > counted; ++it) {
        // Entries past the horizon are passed over, but the walk goes on to earlier ones.
        if ((*it)->date <= end) {
            changes[std::max(calendar.startOfDay((*it)->date), today).microseconds()] += (*it)->amount;
        }
    }

    QList<Point> points;
    Decimal balance = index.balance(accountID);
    Instant day = today;
    while (day <= end) {
        balance += changes.value(day.microseconds());
        points.append(Point {day, balance.doubleValue()});
        // If adding a day fails, a date just past the end stops the loop.
        day = calendar.addingDays(day, 1).value_or(end.addingSeconds(1));
    }
    return points;
}

std::optional<QUuid> BalanceForecast::defaultAccount(const LibraryIndex& index)
{
    const QList<Account> banking = index.accounts(AccountGroup::banking, false);
    return banking.isEmpty() ? std::nullopt : std::optional(banking.front().id);
}

std::optional<Decimal> BalanceForecast::alertLevel(const LibraryIndex& index, const QUuid& accountID)
{
    const auto found = index.accounts().constFind(accountID);
    return found == index.accounts().cend() ? std::nullopt : found->lowBalanceAlert;
}

} // namespace tobaru
