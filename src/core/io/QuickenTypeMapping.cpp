/*
 * Maps the other program's labels to library kinds using a fixed code table and keyword searches,
 * and turns share and cash movements into investment actions. accountType tries an exact code
 * first, then retirement-looking codes, then keyword groups in the lower-cased type name and
 * account name, where the first matching group wins. securityKind searches a security's name the
 * same way. No function keeps state beyond the one static table.
 */
#include "QuickenTypeMapping.h"

#include "money/Text.h"

#include <QHash>

#include <initializer_list>

namespace tobaru
{

namespace
{

const QHash<QString, AccountType>& typeCodes()
{
    // Built once on first use. Several codes share a kind; for example, MONEYMARKET and CD both
    // read as savings.
    static const QHash<QString, AccountType> codes = {
        {QStringLiteral("CHECKING"), AccountType::chequing},
        {QStringLiteral("SAVINGS"), AccountType::savings},
        {QStringLiteral("CASH"), AccountType::cash},
        {QStringLiteral("MONEYMARKET"), AccountType::savings},
        {QStringLiteral("CD"), AccountType::savings},
        {QStringLiteral("CREDITCARD"), AccountType::creditCard},
        {QStringLiteral("LINEOFCREDIT"), AccountType::lineOfCredit},
        {QStringLiteral("BROKERAGE"), AccountType::brokerage},
        {QStringLiteral("BROKERAGEOTHER"), AccountType::brokerage},
        {QStringLiteral("BROKERAGESTANDARD"), AccountType::brokerage},
        {QStringLiteral("BROKERAGEMARGIN"), AccountType::brokerage},
        {QStringLiteral("ASSET"), AccountType::asset},
        {QStringLiteral("HOUSE"), AccountType::asset},
        {QStringLiteral("VEHICLE"), AccountType::asset},
        {QStringLiteral("OTHERASSET"), AccountType::asset},
        {QStringLiteral("REALESTATE"), AccountType::asset},
        {QStringLiteral("AUTO"), AccountType::loan},
        {QStringLiteral("LOAN"), AccountType::loan},
        {QStringLiteral("MORTGAGE"), AccountType::loan},
        {QStringLiteral("STUDENTLOAN"), AccountType::loan},
        {QStringLiteral("LIABILITY"), AccountType::liability},
        {QStringLiteral("OTHERLIABILITY"), AccountType::liability},
    };
    return codes;
}

// Substring tests against text the callers have already lower-cased; the first keyword found ends
// the search.
bool has(const QString& text, std::initializer_list<const char*> keywords)
{
    for (const char* keyword : keywords) {
        if (text.contains(QLatin1StringView(keyword))) {
            return true;
        }
    }
    return false;
}

} // namespace

AccountType QuickenTypeMapping::accountType(const QString& typeName, const QString& name, bool isInvestment)
{
    // Trimmed and upper-cased, so " checking " matches CHECKING.
    const QString code = Text::trimmed(typeName).toUpper();
    if (const auto found = typeCodes().constFind(code); found != typeCodes().constEnd()) {
        return *found;
    }
    // Reached only when no exact code matched. For example, ROTHIRA ends with IRA and reads as
    // retirement.
    if (code.contains(QLatin1StringView("RETIREMENT")) || code.contains(QLatin1StringView("401K"))
        || code.contains(QLatin1StringView("403B")) || code.endsWith(QLatin1StringView("IRA"))) {
        return AccountType::retirement;
    }
    // Type name and account name are joined with a space, so keywords are found in either.
    const QString text = (typeName + u' ' + name).toLower();
    // The investment flag alone gives brokerage unless retirement words appear. For example, "My
    // RRSP" gives retirement either way.
    if (isInvestment
        || has(text,
            {"brokerage", "investment", "401", "403", "ira", "rrsp", "rrif", "tfsa", "retire", "pension", "529"})) {
        return has(text, {"401", "403", "ira", "rrsp", "rrif", "retire", "pension"}) ? AccountType::retirement
                                                                                     : AccountType::brokerage;
    }
    // The order of the groups decides ties: "Visa Loan" reads as a credit card because credit-card
    // words are tested before loan words.
    if (has(text, {"credit card", "creditcard", "credit_card", "visa", "mastercard", "amex"})) {
        return AccountType::creditCard;
    }
    if (has(text, {"line of credit", "lineofcredit", "heloc"})) {
        return AccountType::lineOfCredit;
    }
    if (has(text, {"mortgage", "loan"})) {
        return AccountType::loan;
    }
    if (has(text, {"liabilit", "debt", "owe"})) {
        return AccountType::liability;
    }
    if (has(text, {"asset", "property", "house", "home", "real estate", "vehicle", "car"})) {
        return AccountType::asset;
    }
    if (has(text, {"saving", "money market", "cd"})) {
        return AccountType::savings;
    }
    if (has(text, {"cash", "wallet", "petty"})) {
        return AccountType::cash;
    }
    // Anything unmatched becomes chequing.
    return AccountType::chequing;
}

SecurityKind QuickenTypeMapping::securityKind(const QString& name)
{
    const QString text = name.toLower();
    // ETF is tested before fund, so "exchange traded fund" is an ETF, not a mutual fund.
    if (has(text, {"etf", "exchange traded"})) {
        return SecurityKind::etf;
    }
    if (has(text, {"fund"})) {
        return SecurityKind::mutualFund;
    }
    if (has(text, {"bond", "treasury"})) {
        return SecurityKind::bond;
    }
    if (has(text, {"gic", "certificate of deposit"})) {
        return SecurityKind::gic;
    }
    if (has(text, {"bitcoin", "ethereum", "crypto"})) {
        return SecurityKind::crypto;
    }
    return SecurityKind::stock;
}

std::optional<InvestmentTransaction> QuickenTypeMapping::investmentAction(const QUuid& accountID,
    const std::optional<QUuid>& securityID, Instant date, const Decimal& amount, const Decimal& units,
    const Decimal& commission, const QString& memo)
{
    InvestmentTransaction entry;
    entry.id = QUuid::createUuid();
    entry.accountID = accountID;
    entry.securityID = securityID;
    entry.date = date;
    entry.memo = memo;
    // cash is the unsigned amount; its sign only chooses the action.
    const Decimal cash = amount.magnitude();
    // Shares in: zero cash is a transfer in, positive cash a reinvestment priced to four places,
    // and negative cash a buy.
    if (units > 0) {
        entry.shares = units;
        if (amount.isZero()) {
            entry.action = InvestmentAction::sharesIn;
        } else if (amount > 0) {
            entry.action = InvestmentAction::reinvest;
            entry.price = (cash / units).rounded(4, RoundingMode::plain);
        } else {
            entry.action = InvestmentAction::buy;
            // Unrounded, so shares times price plus commission gives back the cash paid.
            const Decimal cost = cash - commission;
            // A commission as large as the cash leaves the price at a default Decimal.
            entry.price = cost > 0 ? cost / units : Decimal();
            entry.commission = commission;
        }
        return entry;
    }
    if (units < 0) {
        entry.shares = units.magnitude();
        if (amount.isZero()) {
            entry.action = InvestmentAction::sharesOut;
        } else {
            entry.action = InvestmentAction::sell;
            // Example: amount 990, -10 units, commission 10 gives 10 shares at (990 + 10) / 10 =
            // 100.
            entry.price = (cash + commission) / entry.shares;
            entry.commission = commission;
        }
        return entry;
    }
    // With no change in units, positive cash is a dividend when a security is named and interest
    // otherwise. Zero or negative cash gives no result.
    if (amount > 0) {
        entry.action = securityID ? InvestmentAction::dividend : InvestmentAction::interest;
        entry.amount = cash;
        return entry;
    }
    return std::nullopt;
}

ClearedState QuickenTypeMapping::clearedState(std::int64_t status)
{
    if (status >= 2) {
        return ClearedState::reconciled;
    }
    return status == 1 ? ClearedState::cleared : ClearedState::uncleared;
}

} // namespace tobaru
