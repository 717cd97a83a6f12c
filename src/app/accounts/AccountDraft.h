#pragma once

#include "model/Account.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class AppState;
class LibraryIndex;
class LibraryStore;

// What the account editor holds while the user edits: a copy of the account, the plain
// amounts behind its three optional figures, and which amount fields hold text that is not
// a number. Nothing reaches the library until save() or remove(), each one undo step.
class AccountDraft
{
public:
    // The amount fields of the form.
    enum class Amount { openingBalance, creditLimit, interestRate, lowBalance };

    // A new account (no id) or a copy of the account the index holds. An id the index no
    // longer holds keeps the new-account defaults, with a fresh id, as an edit.
    AccountDraft(std::optional<QUuid> accountID, const LibraryIndex& index, Instant now);

    bool isNew() const { return !m_accountID.has_value(); }
    const std::optional<QUuid>& accountID() const { return m_accountID; }

    Account draft;
    bool hasLowBalanceAlert = false;
    Decimal lowBalance;
    Decimal creditLimit;
    Decimal interestRate;

    void setUnreadable(Amount field, bool unreadable);
    bool hasUnreadableAmount() const { return m_unreadable != 0; }
    // The opening date's field holds text that is no date.
    bool unreadableDate = false;

    // A name left after trimming, and every amount and date field readable.
    bool canSave() const;

    QString title() const;
    QString primaryTitle() const;
    std::optional<QString> destructiveTitle() const;
    QString actionName() const;

    // Which rows the form shows for the draft's type.
    QString openingAmountTitle() const;
    bool showsCreditLimit() const;
    bool showsInterestRate() const;
    bool showsLowBalanceAlert() const;
    // The hint under the opening amount for a liability; none for other types.
    std::optional<QString> liabilityHint() const;

    // The account as saved: the name trimmed, the optional figures present or absent by the
    // save rules.
    Account account() const;

    // Upserts the account in one undo step; a new account becomes the selection.
    void save(LibraryStore& store, AppState& appState) const;
    // Deletes the account (with its entries, investment entries and reminders) in one undo
    // step; the dashboard is shown first when the account was the selection.
    void remove(LibraryStore& store, AppState& appState) const;

private:
    std::optional<QUuid> m_accountID;
    // One bit per Amount.
    unsigned m_unreadable = 0;
};

} // namespace tobaru
