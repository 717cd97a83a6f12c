/*
 * Holds the account editor's working copy. The constructor starts from new-account defaults or a
 * copy of the indexed account, and the form then writes into `draft`, the three plain amounts and
 * the unreadable flags. canSave gates save. account() builds the Account that save upserts in one
 * store mutation, turning the plain amounts back into optional figures. remove does nothing for a
 * new account; otherwise it tells the app state to leave the account before the delete mutation.
 */
#include "AccountDraft.h"

#include "frame/AppState.h"
#include "index/LibraryIndex.h"
#include "money/Text.h"
#include "ops/LibraryOperations.h"
#include "store/LibraryStore.h"

namespace tobaru
{

namespace
{

// Used both to show the switch and to keep the alert on save, so changing the type to one outside
// these three drops the alert.
bool hasLowBalanceSwitch(AccountType type)
{
    return type == AccountType::chequing || type == AccountType::savings || type == AccountType::cash;
}

// Zero or less means no figure: a credit limit of 0 saves as absent, and 5000 saves as present.
std::optional<Decimal> aboveZero(const Decimal& value)
{
    return value > Decimal() ? std::optional<Decimal>(value) : std::nullopt;
}

} // namespace

AccountDraft::AccountDraft(std::optional<QUuid> accountID, const LibraryIndex& index, Instant now)
    : m_accountID(std::move(accountID))
{
    // A found account replaces this whole copy below, its id included; the fresh id and date
    // survive only for a new or missing account.
    draft.id = QUuid::createUuid();
    draft.openingDate = now;
    if (!m_accountID) {
        return;
    }
    const auto found = index.accounts().constFind(*m_accountID);
    if (found == index.accounts().cend()) {
        return;
    }
    draft = *found;
    hasLowBalanceAlert = draft.lowBalanceAlert.has_value();
    // Absent figures start as zero, and aboveZero turns an untouched zero back into absent on
    // save.
    lowBalance = draft.lowBalanceAlert.value_or(Decimal());
    creditLimit = draft.creditLimit.value_or(Decimal());
    interestRate = draft.interestRate.value_or(Decimal());
}

void AccountDraft::setUnreadable(Amount field, bool unreadable)
{
    // interestRate is the third enumerator (value 2), so its bit is 1u << 2 = 4.
    const unsigned bit = 1u << static_cast<unsigned>(field);
    m_unreadable = unreadable ? (m_unreadable | bit) : (m_unreadable & ~bit);
}

bool AccountDraft::canSave() const
{
    // The name is checked after trimming, so a name of only spaces blocks saving.
    return !Text::trimmed(draft.name).isEmpty() && !hasUnreadableAmount() && !unreadableDate;
}

QString AccountDraft::title() const
{
    return isNew() ? QStringLiteral("New Account") : QStringLiteral("Account Details");
}

QString AccountDraft::primaryTitle() const
{
    return isNew() ? QStringLiteral("Add Account") : QStringLiteral("Save");
}

std::optional<QString> AccountDraft::destructiveTitle() const
{
    return isNew() ? std::nullopt : std::optional<QString>(QStringLiteral("Delete Account"));
}

QString AccountDraft::actionName() const
{
    return isNew() ? QStringLiteral("New Account") : QStringLiteral("Edit Account");
}

QString AccountDraft::openingAmountTitle() const
{
    return isInvestment(draft.type) ? QStringLiteral("Opening Cash") : QStringLiteral("Opening Balance");
}

bool AccountDraft::showsCreditLimit() const
{
    return draft.type == AccountType::creditCard || draft.type == AccountType::lineOfCredit;
}

bool AccountDraft::showsInterestRate() const
{
    return draft.type == AccountType::savings || draft.type == AccountType::lineOfCredit
        || draft.type == AccountType::loan;
}

bool AccountDraft::showsLowBalanceAlert() const
{
    return hasLowBalanceSwitch(draft.type);
}

std::optional<QString> AccountDraft::liabilityHint() const
{
    if (!isLiability(draft.type)) {
        return std::nullopt;
    }
    return QStringLiteral("Enter amounts owed as a negative number, e.g. -1,250.00.");
}

Account AccountDraft::account() const
{
    Account account = draft;
    account.name = Text::trimmed(draft.name);
    // Hidden rows keep their values in the draft, so the type is checked again here rather than
    // trusting the switch alone.
    account.lowBalanceAlert
        = hasLowBalanceAlert && hasLowBalanceSwitch(draft.type) ? std::optional<Decimal>(lowBalance) : std::nullopt;
    account.creditLimit = aboveZero(creditLimit);
    account.interestRate = aboveZero(interestRate);
    return account;
}

void AccountDraft::save(LibraryStore& store, AppState& appState) const
{
    // Save does nothing while a name is missing or a field is unreadable.
    if (!canSave()) {
        return;
    }
    const Account saved = account();
    store.mutate(actionName(), [&saved](Library& library) { LibraryOperations::upsert(library, saved); });
    // Only a new account becomes the selection; an edit leaves the selection as it was.
    if (isNew()) {
        appState.setSelection(SidebarItem::account(saved.id));
    }
}

void AccountDraft::remove(LibraryStore& store, AppState& appState) const
{
    if (isNew()) {
        return;
    }
    appState.leaveAccount(draft.id);
    // The id is copied so the deleting closure holds no reference to the draft.
    const QUuid id = draft.id;
    store.mutate(
        QStringLiteral("Delete Account"), [id](Library& library) { LibraryOperations::deleteAccount(library, id); });
}

} // namespace tobaru
