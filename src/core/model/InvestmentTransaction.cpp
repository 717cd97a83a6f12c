/*
 * Derives an investment entry's gross value, change in shares and change in cash from its action,
 * and hashes all ten of its fields. The action picks the fields that count: amount for dividend
 * and interest, and shares times price otherwise, with commission added only to the cash effect of
 * buy and sell.
 */
#include "model/InvestmentTransaction.h"

#include "model/ModelHash.h"

namespace tobaru
{

Decimal InvestmentTransaction::grossValue() const
{
    if (action == InvestmentAction::dividend || action == InvestmentAction::interest) {
        return amount;
    }
    // For example, 10 shares at 25.50 give 255.00; commission is not included.
    return shares * price;
}

Decimal InvestmentTransaction::shareDelta() const
{
    switch (action) {
    case InvestmentAction::buy:
    case InvestmentAction::reinvest:
    case InvestmentAction::sharesIn:
        return shares;
    case InvestmentAction::sell:
    case InvestmentAction::sharesOut:
        return -shares;
    case InvestmentAction::dividend:
    case InvestmentAction::interest:
        break;
    }
    // Dividend and interest, and any value outside the enumerators, give a default Decimal.
    return Decimal();
}

Decimal InvestmentTransaction::cashEffect() const
{
    switch (action) {
    case InvestmentAction::buy:
        // For example, 10 shares at 25.50 with a 9.99 commission give -(255.00 + 9.99) = -264.99.
        return -(shares * price + commission);
    case InvestmentAction::sell:
        // The same trade as a sale gives 255.00 - 9.99 = 245.01.
        return shares * price - commission;
    case InvestmentAction::dividend:
    case InvestmentAction::interest:
        return amount;
    case InvestmentAction::reinvest:
    case InvestmentAction::sharesIn:
    case InvestmentAction::sharesOut:
        // These actions change shares only, so the cash effect is the default Decimal.
        break;
    }
    return Decimal();
}

size_t qHash(const InvestmentTransaction& t, size_t seed)
{
    return ModelHash(seed)
        .add(t.id)
        .add(t.accountID)
        .add(t.securityID)
        .add(t.date)
        .add(t.action)
        .add(t.shares)
        .add(t.price)
        .add(t.commission)
        .add(t.amount)
        .add(t.memo)
        .result();
}

} // namespace tobaru
