/*
 * Holds the investment activity editor's state and rules. The constructor sets up a fresh entry
 * with the given date; load() replaces it once with the stored entry or fills in a default
 * account, and the form then edits draft and account, and chooses the security through
 * chooseSecurity(). The draft's action decides through shows() which fields count, and problem(),
 * hasUnreadableNumber(), canSave() and savedEntry() all consult it, so a hidden field neither
 * blocks a save nor is stored. Text that is not a number is tracked as one bit per Field in
 * m_unreadable.
 */
#include "InvestmentTransactionDraft.h"

#include "SecuritiesBySymbol.h"
#include "index/LibraryIndex.h"
#include "model/Library.h"
#include "model/LibraryJson.h"
#include "ops/LibraryOperations.h"

namespace tobaru
{

namespace
{

// The enum's values start at 0 in declaration order, so shares maps to bit 1, price to 2,
// commission to 4 and amount to 8.
unsigned bitOf(InvestmentTransactionDraft::Field field)
{
    return 1u << static_cast<unsigned>(field);
}

// An enum class cannot be iterated, so this array lists each Field for hasUnreadableNumber to walk
// through.
constexpr InvestmentTransactionDraft::Field allFields[]
    = {InvestmentTransactionDraft::Field::shares, InvestmentTransactionDraft::Field::price,
        InvestmentTransactionDraft::Field::commission, InvestmentTransactionDraft::Field::amount};

} // namespace

InvestmentTransactionDraft::InvestmentTransactionDraft(
    std::optional<QUuid> transactionID, std::optional<QUuid> accountID, Instant now)
    : m_transactionID(std::move(transactionID))
    , m_accountID(std::move(accountID))
{
    // A new entry needs its own id; load() replaces the whole draft, id included, when an existing
    // entry is edited.
    draft.id = QUuid::createUuid();
    // A placeholder naming no account; a save always sets the chosen one.
    draft.accountID = QUuid::createUuid();
    draft.date = now;
}

void InvestmentTransactionDraft::load(const Library& library, const LibraryIndex& index)
{
    // Later calls return here, so reloading does not overwrite what the user has typed.
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (m_transactionID) {
        if (const InvestmentTransaction* stored = library.investmentTransactions.findById(*m_transactionID)) {
            draft = *stored;
            account = stored->accountID;
            m_security = stored->securityID;
            return;
        }
        // The entry is gone: isNew() stays false because m_transactionID is kept, and the account
        // falls back as it would for a new entry.
        m_missing = true;
    }
    if (m_accountID) {
        account = m_accountID;
    } else if (const QList<Account> investing = index.accounts(AccountGroup::investing, false); !investing.isEmpty()) {
        // If there is no such account, account stays empty and canSave() refuses.
        account = investing.first().id;
    }
}

QString InvestmentTransactionDraft::title() const
{
    return isNew() ? QStringLiteral("Record Activity") : QStringLiteral("Edit Activity");
}

std::optional<QString> InvestmentTransactionDraft::destructiveTitle() const
{
    if (isNew()) {
        return std::nullopt;
    }
    return QStringLiteral("Delete Activity");
}

void InvestmentTransactionDraft::chooseSecurity(const std::optional<QUuid>& securityID, const LibraryIndex& index)
{
    m_security = securityID;
    // The security is always recorded; the price is copied only for a new entry whose price is
    // still zero. For example, a new buy choosing a security priced 42.10 takes 42.10, while one
    // already typed at 40 keeps 40.
    if (!isNew() || !draft.price.isZero() || !securityID) {
        return;
    }
    const auto found = index.securities().constFind(*securityID);
    if (found != index.securities().cend()) {
        draft.price = found->price;
    }
}

bool InvestmentTransactionDraft::shows(InvestmentAction action, Field field)
{
    switch (field) {
    case Field::shares:
    case Field::price:
        return usesShares(action);
    case Field::commission:
        return action == InvestmentAction::buy || action == InvestmentAction::sell;
    case Field::amount:
        return !usesShares(action);
    }
    // Reached only for a value outside the listed fields.
    return false;
}

Decimal InvestmentTransactionDraft::total() const
{
    // For example, 10 shares at 25 with a commission of 5 give 255 for a buy and 245 for a sale;
    // every other action gives 250.
    const Decimal gross = draft.shares * draft.price;
    switch (draft.action) {
    case InvestmentAction::buy:
        return gross + draft.commission;
    case InvestmentAction::sell:
        return gross - draft.commission;
    case InvestmentAction::dividend:
    case InvestmentAction::interest:
    case InvestmentAction::reinvest:
    case InvestmentAction::sharesIn:
    case InvestmentAction::sharesOut:
        break;
    }
    return gross;
}

std::optional<QString> InvestmentTransactionDraft::totalProblem() const
{
    // The rule the library applies when the entry is saved.
    if (!usesShares(draft.action) || hasUnreadableNumber() || LibraryJson::isStorable(draft)) {
        return std::nullopt;
    }
    return QStringLiteral("This total is too large for Tobaru to store.");
}

void InvestmentTransactionDraft::setUnreadable(Field field, bool unreadable)
{
    // Sets or clears only this field's bit, leaving the other fields' bits as they are.
    m_unreadable = unreadable ? (m_unreadable | bitOf(field)) : (m_unreadable & ~bitOf(field));
}

bool InvestmentTransactionDraft::hasUnreadableNumber() const
{
    for (const Field field : allFields) {
        // Only fields that are shown count, so unreadable text left in a field the action hides
        // does not block a save.
        if (shows(field) && (m_unreadable & bitOf(field)) != 0) {
            return true;
        }
    }
    return false;
}

std::optional<QString> InvestmentTransactionDraft::problem(Field field) const
{
    if (!shows(field) || (m_unreadable & bitOf(field)) != 0) {
        return std::nullopt;
    }
    switch (field) {
    case Field::shares:
        if (draft.shares.isNegative()) {
            return QStringLiteral("Enter the number of shares, above zero.");
        }
        break;
    case Field::price:
        if (draft.price.isNegative()) {
            return QStringLiteral("A price can\u2019t be negative.");
        }
        break;
    case Field::commission:
        if (draft.commission.isNegative()) {
            return QStringLiteral("A commission can\u2019t be negative.");
        }
        break;
    case Field::amount:
        if (draft.amount.isNegative()) {
            return QStringLiteral("Enter the amount received, above zero.");
        }
        break;
    }
    return std::nullopt;
}

bool InvestmentTransactionDraft::canSave(const LibraryIndex& index) const
{
    // An entry filed under an account the library no longer has would show nowhere.
    if (!account || !index.accounts().contains(*account) || !m_security || hasUnreadableNumber() || unreadableDate) {
        return false;
    }
    // A cash action depends only on its amount; shares, price and commission are cleared by
    // savedEntry().
    if (!usesShares(draft.action)) {
        return draft.amount > Decimal();
    }
    if (draft.shares <= Decimal() || draft.price.isNegative() || totalProblem()) {
        return false;
    }
    return !shows(Field::commission) || !draft.commission.isNegative();
}

InvestmentTransaction InvestmentTransactionDraft::savedEntry() const
{
    InvestmentTransaction saved = draft;
    // The placeholder account from the constructor is used only when no account was chosen.
    saved.accountID = account.value_or(draft.accountID);
    saved.securityID = m_security;
    if (!shows(Field::shares)) {
        saved.shares = Decimal();
        saved.price = Decimal();
    }
    if (!shows(Field::commission)) {
        saved.commission = Decimal();
    }
    if (!shows(Field::amount)) {
        saved.amount = Decimal();
    }
    return saved;
}

bool InvestmentTransactionDraft::apply(Library& library) const
{
    if (!account) {
        return true;
    }
    // An entry to edit that is gone by now must not come back as a stale copy.
    if (!isNew() && !library.investmentTransactions.findById(draft.id)) {
        return false;
    }
    LibraryOperations::upsert(library, savedEntry());
    return true;
}

void InvestmentTransactionDraft::remove(Library& library) const
{
    LibraryOperations::deleteInvestmentTransactions(library, {draft.id});
}

QList<Security> InvestmentTransactionDraft::securityOptions(const Library& library)
{
    return SecuritiesBySymbol::of(library);
}

QString InvestmentTransactionDraft::optionText(const Security& security)
{
    return security.symbol + QStringLiteral(" \u2014 ") + security.name;
}

} // namespace tobaru
