#pragma once

#include "model/ClearedState.h"
#include "model/ImportedTransaction.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QSet>
#include <QStringView>
#include <QUuid>

#include <functional>
#include <optional>
#include <span>

namespace tobaru
{

// Every edit of a library value. The store runs them on a copy inside `mutate`; they never
// save, register undo or touch an index, and they do not validate: references that name
// nothing are stored as given and ids that match nothing are ignored.
//
// Library order is kept: an edit replaces an entity in place, a new one goes to the end, and a
// removal keeps the order of the rest. New entities get fresh random ids.
class LibraryOperations
{
public:
    LibraryOperations() = delete;

    // Replace the entity with the same id in place, else append it.
    static void upsert(Library& library, const Account& account);
    static void upsert(Library& library, const Category& category);
    static void upsert(Library& library, const ScheduledTransaction& reminder);
    static void upsert(Library& library, const Security& security);
    // Throws AmountRangeError, before anything changes, for an entry whose shares times price
    // or cash the library file couldn't hold.
    static void upsert(Library& library, const InvestmentTransaction& entry);
    static void upsert(Library& library, const SavingsGoal& goal);

    // Replace or append under the transfer and split rules:
    // - A transfer to another account is stored as a pair of legs naming each other, with
    //   opposite amounts, the same date, payee and memo, and no category or splits. Saving
    //   either leg rewrites the other; changing the other account moves the same leg there.
    //   A leg that named a different mirror before loses it, and a transaction already
    //   paired with another entry is never taken over as a mirror.
    // - Anything else (also a transfer to its own account) is plain: a former mirror leg is
    //   removed, and a split entry's amount becomes the sum of its lines, without a category.
    //   A sum outside the range a library file holds throws AmountRangeError, and nothing
    //   changes.
    //
    // `knownPosition` may tell where a transaction stands in the library (as an index made of
    // it before the change knows); a position holding another id is not taken, and for an id it
    // does not place the list is searched.
    using KnownPosition = std::function<std::optional<std::size_t>(const QUuid&)>;
    static void upsert(Library& library, const Transaction& transaction, const KnownPosition& knownPosition = {});
    // The position of the first transaction with the id, taken from `knownPosition` when it
    // holds that id.
    static std::optional<std::size_t> positionOf(
        const SharedList<Transaction>& transactions, const QUuid& id, const KnownPosition& knownPosition);

    // The account with its register, investment entries and reminders (also those that only
    // transfer to it). The other legs of its transfers stay as plain, uncategorised entries.
    static void deleteAccount(Library& library, const QUuid& accountID);
    // Also removes the other leg of every transfer among them (unless that leg names a
    // different partner: it then belongs to another pair).
    static void deleteTransactions(Library& library, const QSet<QUuid>& transactionIDs);
    // The other leg of a transfer keeps its own state.
    static void setCleared(Library& library, ClearedState state, const QSet<QUuid>& transactionIDs);
    // Sets the category (none: uncategorised) and drops split lines, keeping amounts.
    // Transfers are skipped.
    static void setCategory(
        Library& library, const std::optional<QUuid>& categoryID, const QSet<QUuid>& transactionIDs);
    // Marks the entries reconciled and, for a non-zero adjustment, appends a reconciled
    // "Balance Adjustment" entry in the account on the statement date.
    static void reconcile(Library& library, const QUuid& accountID, const QSet<QUuid>& transactionIDs,
        Instant statementDate, const Decimal& adjustment);
    // Children move up to the deleted category's parent; entries, split lines and reminders
    // lose the category, and its budget line goes. An id not in the library changes nothing.
    static void deleteCategory(Library& library, const QUuid& categoryID);
    // With its price history and every investment entry in it.
    static void deleteSecurity(Library& library, const QUuid& securityID);
    static void deleteInvestmentTransactions(Library& library, const QSet<QUuid>& entryIDs);

    // The category a typed path names: "Name", or "Parent: Name" (a name under that parent is
    // preferred, else the first of that name anywhere). Letter case is ignored; spaces and
    // tabs around pieces are trimmed; empty pieces between colons are dropped.
    static std::optional<Category> category(const Library& library, QStringView path);

    // Records the reminder's next occurrence as an uncleared entry (through the transaction
    // upsert, so a transfer gets its mirror leg), dated `date` or the occurrence and of
    // `amount` or the reminder's amount, then advances the reminder. Returns the entry as
    // built, or none for an unknown reminder.
    static std::optional<Transaction> enterScheduled(Library& library, const QUuid& reminderID,
        const std::optional<Decimal>& amount, const std::optional<Instant>& date, const Calendar& calendar);
    // Advances the reminder without recording anything.
    static void skipScheduled(Library& library, const QUuid& reminderID, const Calendar& calendar);
    // Enters every occurrence of an automatic reminder due by the end of today, reminder by
    // reminder in list order, at most 1000 per call; returns how many were entered.
    static int processAutoEnter(Library& library, Instant now, const Calendar& calendar);
    static constexpr int maxAutoEntries = 1000;

    // Records a dated price: one point per calendar day, the history in date order, and the
    // current price that of the newest point. A price not above zero changes nothing.
    static void updatePrice(
        Library& library, const QUuid& securityID, const Decimal& price, Instant date, const Calendar& calendar);

    // Whether a statement line is already among `transactions`: the same import id, or the
    // same amount, a payee equal but for letter case, and dates at most 3 whole days apart.
    static bool isDuplicate(
        const ImportedTransaction& line, std::span<const Transaction> transactions, const Calendar& calendar);
    // Adds every line that is not a duplicate of the account's entries (as they were before the
    // call) as a cleared entry, categorised by the line's category path or else by the
    // payee's latest entry. Returns how many were added. The payee memory needs no cut-off, so
    // `now` does not change the result.
    static int importTransactions(Library& library, std::span<const ImportedTransaction> lines, const QUuid& accountID,
        Instant now, const Calendar& calendar);
};

} // namespace tobaru
