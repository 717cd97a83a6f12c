/*
 * Fills the store with a small fixed portfolio before each investing test. Helpers add securities
 * and activity to a working copy, library, which apply writes over the store as a whole. Tests
 * that change holdings edit library, often after clearing investmentTransactions, then call apply.
 * Changes made through store->mutate reach the store but not library.
 */
#pragma once

#include "LibraryViewFixture.h"

#include "model/Library.h"

namespace tobaru
{

// A small portfolio over the in-memory store: a brokerage account and a retirement account
// both holding AAA, the brokerage holding BBB at a loss, a closed brokerage account with cash
// only, a chequing account, and CCC, a security nobody holds.
//
//   AAA: 10 bought at 15 + 5 commission, 5 at 18 in the retirement account; price 20
//   BBB: 100 bought at 6; price 5
//   cash: brokerage 1000 - 155 - 600 + 12 dividend = 257; retirement -90; closed 500
class InvestingFixture : public LibraryViewFixture
{
protected:
    // The totals follow from these entries. AAA costs 155 + 90 = 245 and is worth 15 × 20 = 300;
    // BBB costs 600 and is worth 500. Together that is 845 against 800, and open investment cash
    // is 257 - 90 = 167.
    void SetUp() override
    {
        LibraryViewFixture::SetUp();
        library = Library(QStringLiteral("CAD"));
        broker = makeAccount(QStringLiteral("Broker & Co"), AccountType::brokerage, "1000");
        broker.institution = QStringLiteral("Northern <b>Investments</b>");
        retirement = makeAccount(QStringLiteral("Retirement"), AccountType::retirement);
        // The trailing true marks this account closed, which keeps its 500 out of the investing
        // totals.
        closed = makeAccount(QStringLiteral("Old Broker"), AccountType::brokerage, "500", true);
        chequing = makeAccount(QStringLiteral("Chequing"), AccountType::chequing, "2000");
        for (const Account& account : {broker, retirement, closed, chequing}) {
            library.accounts.push_back(account);
        }
        aaa = addSecurity("AAA", "Alpha & Sons", "20");
        bbb = addSecurity("BBB", "Beta <Fund>", "5");
        ccc = addSecurity("CCC", "Gamma", "10");
        // The ids of the AAA buy and the dividend are kept so tests can refer to those entries
        // later.
        buyAAA = add(broker.id, aaa, day(5), InvestmentAction::buy, "10", "15", "5");
        add(broker.id, bbb, day(6), InvestmentAction::buy, "100", "6");
        // The dividend moves cash only: no shares, price or commission, and an amount of 12.
        dividend = add(broker.id, aaa, day(7), InvestmentAction::dividend, "0", "0", "0", "12");
        add(retirement.id, aaa, day(6), InvestmentAction::buy, "5", "18");
        apply();
    }

    // Adds whole days and then hours to a base instant for the start of day 1; noon is the
    // default. For example, day(5) is the base plus 4 × 86400 + 12 × 3600 seconds.
    static Instant day(int dayOfJanuary, int hour = 12)
    {
        return Instant::fromSeconds(1767225600 + (dayOfJanuary - 1) * 86400 + hour * 3600); // 2026-01-xx
    }

    QUuid addSecurity(const char* symbol, const char* name, const char* price)
    {
        Security security;
        security.id = QUuid::createUuid();
        security.symbol = QString::fromUtf8(symbol);
        security.name = QString::fromUtf8(name);
        // The price text must parse, because its result is dereferenced without a check.
        security.price = *Decimal::parse(std::string_view(price));
        library.securities.push_back(security);
        return security.id;
    }

    // Every decimal text must parse. Commission and amount default to "0", so a plain buy needs
    // only shares and price.
    QUuid add(const QUuid& account, std::optional<QUuid> security, Instant date, InvestmentAction action,
        const char* shares, const char* price, const char* commission = "0", const char* amount = "0")
    {
        InvestmentTransaction entry;
        entry.id = QUuid::createUuid();
        entry.accountID = account;
        entry.securityID = security;
        entry.date = date;
        entry.action = action;
        entry.shares = *Decimal::parse(std::string_view(shares));
        entry.price = *Decimal::parse(std::string_view(price));
        entry.commission = *Decimal::parse(std::string_view(commission));
        entry.amount = *Decimal::parse(std::string_view(amount));
        library.investmentTransactions.push_back(entry);
        return entry.id;
    }

    // Writes the working copy over the store, then settles so views built on the store have caught
    // up before the test reads them.
    void apply()
    {
        store->replaceLibrary(library);
        settle();
    }

    static Decimal dec(const char* text) { return *Decimal::parse(std::string_view(text)); }

    Library library;
    Account broker;
    Account retirement;
    Account closed;
    Account chequing;
    QUuid aaa;
    QUuid bbb;
    QUuid ccc;
    QUuid buyAAA;
    QUuid dividend;
};

} // namespace tobaru
