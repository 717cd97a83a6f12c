/*
 * Turns a stored ScheduledTransaction into editor state and back again. make() splits the signed
 * amount into a kind and a magnitude, or fills in defaults for a new reminder; reminder() puts the
 * sign back from the kind and clears the fields the kind does not use. save() and remove() each
 * wrap one library change in a single store mutation.
 */
#include "ReminderDraft.h"

#include "index/LibraryIndex.h"
#include "money/Text.h"
#include "ops/LibraryOperations.h"
#include "store/LibraryStore.h"

namespace tobaru
{

ReminderDraft ReminderDraft::make(
    std::optional<QUuid> scheduledID, const LibraryIndex& index, Instant now, const Calendar& calendar)
{
    ReminderDraft d;
    d.scheduledID = scheduledID;
    // A fresh id means a new reminder is upserted as a new entry; editing replaces the id with the
    // stored one.
    d.draft.id = QUuid::createUuid();
    d.draft.frequency = Frequency::monthly;
    d.draft.nextDate = now;
    // If adding a year fails, the default end date falls back to now.
    d.endDate = calendar.addingYears(now, 1).value_or(now);

    // An id that names nothing leaves stored null and falls through to the defaults, while
    // scheduledID stays set, so isNew() is false.
    const ScheduledTransaction* stored = scheduledID ? index.library().scheduled.findById(*scheduledID) : nullptr;
    if (stored) {
        d.draft = *stored;
        d.accountID = stored->accountID;
        d.transferID = stored->transferAccountID;
        d.amount = stored->amount.isNegative() ? -stored->amount : stored->amount;
        // Transfer is decided first, whatever the sign; otherwise a positive amount is income, and
        // zero or negative is a bill. Example: −45 gives a bill with amount 45.
        d.kind = stored->isTransfer() ? Kind::transfer : Decimal() < stored->amount ? Kind::income : Kind::bill;
        d.hasEndDate = stored->endDate.has_value();
        // Without an end date, the one-year default is kept for when the user turns the end date
        // on.
        d.endDate = stored->endDate.value_or(d.endDate);
        return d;
    }
    const QList<Account> banking = index.accounts(AccountGroup::banking, false);
    if (!banking.isEmpty()) {
        // With no banking account, accountID stays empty and canSave() is false.
        d.accountID = banking.front().id;
    }
    return d;
}

QString ReminderDraft::title() const
{
    return isNew() ? QStringLiteral("New Reminder") : QStringLiteral("Edit Reminder");
}

QString ReminderDraft::accountTitle() const
{
    return kind == Kind::income ? QStringLiteral("Deposit To") : QStringLiteral("Pay From");
}

bool ReminderDraft::canSave() const
{
    // The payee is trimmed before the emptiness test. A transfer needs a second account that
    // differs from the first, and the end date's unreadable flag counts only while hasEndDate is
    // set.
    return !Text::trimmed(draft.payee).isEmpty() && accountID && !amount.isZero()
        && (kind != Kind::transfer || (transferID && transferID != accountID)) && !unreadableAmount
        && !unreadableNextDate && !(hasEndDate && unreadableEndDate);
}

ScheduledTransaction ReminderDraft::reminder() const
{
    ScheduledTransaction stored = draft;
    if (accountID) {
        stored.accountID = *accountID;
    }
    const Decimal magnitude = amount.isNegative() ? -amount : amount;
    // Example: income 45 is stored as +45; a bill or transfer of 45 is stored as −45.
    stored.amount = kind == Kind::income ? magnitude : -magnitude;
    stored.transferAccountID = kind == Kind::transfer ? transferID : std::nullopt;
    if (kind == Kind::transfer) {
        // A transfer is stored with no category.
        stored.categoryID.reset();
    }
    stored.endDate = hasEndDate ? std::optional(endDate) : std::nullopt;
    return stored;
}

void ReminderDraft::save(LibraryStore& store) const
{
    // Save is offered only when the draft can be saved; a stray call must not store half a
    // reminder (an id of no account, or a transfer into its own account).
    if (!canSave()) {
        return;
    }
    const ScheduledTransaction stored = reminder();
    // upsert writes the reminder; the title names the undo step "New Reminder" or "Edit Reminder".
    store.mutate(title(), [&](Library& library) { LibraryOperations::upsert(library, stored); });
}

void ReminderDraft::remove(LibraryStore& store) const
{
    // Removal matches draft.id; for a new draft this is a fresh id, so nothing is removed.
    const QUuid id = draft.id;
    store.mutate(QStringLiteral("Delete Reminder"), [&](Library& library) {
        library.scheduled.removeIf([&](const ScheduledTransaction& reminder) { return reminder.id == id; });
    });
}

} // namespace tobaru
