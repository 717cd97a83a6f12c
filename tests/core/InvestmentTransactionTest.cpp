/*
 * Table-driven checks of how an investment entry's action decides its cash effect, share change
 * and gross value, and which symbol name and share use each action reports.
 */
#include "model/InvestmentTransaction.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(InvestmentTransactionTest, TheActionDecidesSharesCashAndGrossValue)
{
    struct Case {
        InvestmentAction action;
        const char* shares;
        const char* price;
        const char* commission;
        const char* amount;
        const char* cashEffect;
        const char* shareDelta;
        const char* grossValue;
    };
    const Case cases[] = {
        {InvestmentAction::buy, "10", "5", "1", "0", "-51", "10", "50"},
        {InvestmentAction::sell, "10", "5", "1", "0", "49", "-10", "50"},
        {InvestmentAction::dividend, "3", "7", "2", "12.5", "12.5", "0", "12.5"},
        {InvestmentAction::interest, "3", "7", "2", "12.5", "12.5", "0", "12.5"},
        {InvestmentAction::reinvest, "4", "2.5", "9.99", "100", "0", "4", "10"},
        {InvestmentAction::sharesIn, "4", "2.5", "9.99", "100", "0", "4", "10"},
        {InvestmentAction::sharesOut, "4", "2.5", "9.99", "100", "0", "-4", "10"},
        // Every digit kept, nothing rounded.
        {InvestmentAction::buy, "3", "10.333", "0.005", "0", "-31.004", "3", "30.999"},
        {InvestmentAction::sell, "0.1234", "101.01", "0", "0", "12.464634", "-0.1234", "12.464634"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the action's raw value and its operands, since the table rows
        // are otherwise indistinguishable in output.
        SCOPED_TRACE(rawValue(c.action).toStdString() + " " + c.shares + " x " + c.price);
        // Only the fields the computations read are set. The rest keep their defaults.
        const InvestmentTransaction entry {.action = c.action,
            .shares = dec(c.shares),
            .price = dec(c.price),
            .commission = dec(c.commission),
            .amount = dec(c.amount)};
        EXPECT_EQ(entry.cashEffect(), dec(c.cashEffect));
        EXPECT_EQ(entry.shareDelta(), dec(c.shareDelta));
        EXPECT_EQ(entry.grossValue(), dec(c.grossValue));
    }
}

TEST(InvestmentTransactionTest, ActionSymbolsAndWhetherTheyUseShares)
{
    struct Row {
        InvestmentAction action;
        const char* symbol;
        bool usesShares;
    };
    const Row rows[] = {
        {InvestmentAction::buy, "plus.circle", true},
        {InvestmentAction::sell, "minus.circle", true},
        {InvestmentAction::dividend, "dollarsign.arrow.circlepath", false},
        {InvestmentAction::interest, "dollarsign.arrow.circlepath", false},
        {InvestmentAction::reinvest, "arrow.triangle.2.circlepath", true},
        {InvestmentAction::sharesIn, "arrow.down.to.line", true},
        {InvestmentAction::sharesOut, "arrow.up.to.line", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(symbolName(row.action), QString::fromLatin1(row.symbol));
        EXPECT_EQ(usesShares(row.action), row.usesShares);
    }
}
