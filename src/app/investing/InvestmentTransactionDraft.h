#pragma once

#include "model/InvestmentTransaction.h"
#include "model/Security.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;
struct Library;

// What the investment activity editor holds while it is open: the entry being edited, the
// chosen account and security, and which number fields hold text that is not a number. Every
// rule of the editor lives here (loading, the price taken from a chosen security, which fields
// an action shows, the total, when it may be saved and what is saved); the sheet only binds
// its controls to it.
class InvestmentTransactionDraft
{
public:
    // The number fields of the form.
    enum class Field { shares, price, commission, amount };

    // A new entry dated `now`, for `accountID` when given; `transactionID` names an entry to
    // edit. Nothing is read until load().
    InvestmentTransactionDraft(std::optional<QUuid> transactionID, std::optional<QUuid> accountID, Instant now);

    // Fills the state from the library, once; later calls do nothing. A new entry takes the
    // given account (as given, even a closed one), else the first open investment account by
    // name.
    void load(const Library& library, const LibraryIndex& index);
    // An entry to edit was asked for and the library no longer has it.
    bool isMissing() const { return m_missing; }

    bool isNew() const { return !m_transactionID.has_value(); }
    // "Record Activity" or "Edit Activity"; also the undo title of a save.
    QString title() const;
    std::optional<QString> destructiveTitle() const;

    // ---- State the form edits

    InvestmentTransaction draft;
    std::optional<QUuid> account;
    const std::optional<QUuid>& security() const { return m_security; }
    // The user's choice of security. A new entry whose price is still zero takes the chosen
    // security's current price; a typed price is never replaced.
    void chooseSecurity(const std::optional<QUuid>& securityID, const LibraryIndex& index);

    // Whether the form shows a field for the draft's action: shares and price for the share
    // actions, commission for buy and sell, amount for dividend and interest.
    bool shows(Field field) const { return shows(draft.action, field); }
    static bool shows(InvestmentAction action, Field field);

    // The total of a share action as saved: shares times price, plus the commission for a buy,
    // less it for a sale.
    Decimal total() const;
    // Why the total cannot be saved: one too large for the library to store.
    std::optional<QString> totalProblem() const;

    void setUnreadable(Field field, bool unreadable);
    // A shown field holds text that is not a number.
    bool hasUnreadableNumber() const;
    // The date field holds text that is no date; Save stays off until it reads.
    bool unreadableDate = false;
    // Why a shown field's value cannot be saved; none while it can (or while its text is
    // unreadable, which the field itself explains).
    std::optional<QString> problem(Field field) const;
    // An existing account and a security chosen; for a share action shares above zero, a
    // price and commission of zero or more and a total the library can store, for a cash
    // action an amount above zero; every shown field readable.
    bool canSave(const LibraryIndex& index) const;

    // The entry as saved: the chosen account and security, and the fields the action does not
    // use cleared, so nothing hidden is stored.
    InvestmentTransaction savedEntry() const;
    // Replaces the entry where it stands, or appends a new one. Returns false, writing
    // nothing, when the entry being edited is no longer in the library.
    bool apply(Library& library) const;
    void remove(Library& library) const;

    // The securities the form offers, in their order.
    static QList<Security> securityOptions(const Library& library);
    // How an option reads: symbol, an em dash, name.
    static QString optionText(const Security& security);

private:
    std::optional<QUuid> m_transactionID;
    std::optional<QUuid> m_accountID;
    std::optional<QUuid> m_security;
    bool m_loaded = false;
    bool m_missing = false;
    // One bit per Field.
    unsigned m_unreadable = 0;
};

} // namespace tobaru
