#pragma once

#include "model/Library.h"
#include "model/ScheduledTransaction.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/EnumText.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;
class LibraryStore;

// The reminder editor's working copy. The user sees a kind and a positive amount; the library
// keeps a signed amount and, for a transfer, the account paid into. The draft converts
// between the two and writes the reminder as one undoable edit.
class ReminderDraft
{
public:
    enum class Kind { bill, income, transfer };

    // The reminder being edited; none for a new one.
    std::optional<QUuid> scheduledID;
    // The fields kept as they are: id, payee, category, memo, frequency, next date, automatic
    // entry. Its account, amount, transfer account and end date are those below.
    ScheduledTransaction draft;
    Kind kind = Kind::bill;
    std::optional<QUuid> accountID;
    std::optional<QUuid> transferID;
    // Always a magnitude; the kind decides the sign.
    Decimal amount;
    bool hasEndDate = false;
    Instant endDate;
    // The amount field holds text that is no amount.
    bool unreadableAmount = false;
    // The date fields hold text that is no date (the end date's counts only while it is used).
    bool unreadableNextDate = false;
    bool unreadableEndDate = false;

    // The draft for a reminder (or a new one, also when the id names nothing any more), as of
    // `now`: a new reminder is a monthly bill due now, from the first open Banking account.
    static ReminderDraft make(
        std::optional<QUuid> scheduledID, const LibraryIndex& index, Instant now, const Calendar& calendar);

    bool isNew() const { return !scheduledID.has_value(); }
    QString title() const;
    // "Deposit To" for income, "Pay From" otherwise.
    QString accountTitle() const;

    // A payee that is more than spaces, an account, an amount, for a transfer another account to
    // pay into, and dates that read.
    bool canSave() const;
    // The reminder as it will be stored.
    ScheduledTransaction reminder() const;
    // One undo step, "New Reminder" or "Edit Reminder"; nothing while it cannot be saved.
    void save(LibraryStore& store) const;
    // One undo step, "Delete Reminder".
    void remove(LibraryStore& store) const;
};

template <> struct EnumInfo<ReminderDraft::Kind> {
    static constexpr std::array<std::string_view, 3> rawValues = {"bill", "income", "transfer"};
    static constexpr std::array<std::string_view, 3> titles = {"Bill", "Income", "Transfer"};
};

} // namespace tobaru
