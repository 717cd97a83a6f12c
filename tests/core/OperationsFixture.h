/*
 * Gives the edit-operation tests a fresh library for each test, because gtest builds the fixture
 * anew every time, with new ids made at construction. entry and transfer build transactions that
 * are not yet in the library, dated with the fixture's UTC calendar, and stored reads one back by
 * id after an operation.
 */
#pragma once

#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <string_view>

namespace tobaru::testing
{

using test::dec;

// A small library for the edit operations: three open accounts A, B and C, one expense
// category, and a UTC calendar.
class OperationsFixture : public ::testing::Test
{
protected:
    OperationsFixture()
    {
        for (const QUuid& id : {a, b, c}) {
            Account account;
            account.id = id;
            // The name is picked by matching the id against the three fixture ids.
            account.name = id == a ? QStringLiteral("A") : (id == b ? QStringLiteral("B") : QStringLiteral("C"));
            library.accounts.push_back(account);
        }
        library.categories.push_back(
            Category {groceries, QStringLiteral("Groceries"), CategoryKind::expense, {}, false});
    }

    Instant at(int year, int month, int day, int hour = 0, int minute = 0) const
    {
        // value() assumes the calendar accepts the date, so callers must pass a real date and
        // time.
        return calendar.date(year, month, day, hour, minute).value();
    }

    Transaction entry(const QUuid& account, std::string_view amount, QString payee = QStringLiteral("Payee")) const
    {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = account;
        // Every entry gets the same fixed day at midnight, so tests that care about order must set
        // dates themselves.
        t.date = at(2026, 1, 15);
        t.payee = std::move(payee);
        t.amount = dec(amount);
        return t;
    }

    Transaction transfer(const QUuid& from, const QUuid& to, std::string_view amount) const
    {
        Transaction t = entry(from, amount, QStringLiteral("Move"));
        // A transfer is an entry in the source account that names the other account; its amount
        // keeps the sign the caller gives.
        t.transferAccountID = to;
        t.memo = QStringLiteral("memo");
        return t;
    }

    Transaction stored(const QUuid& id) const
    {
        const Transaction* t = library.transactions.findById(id);
        if (!t) {
            // ADD_FAILURE records the failure but lets the test go on, so a default Transaction is
            // returned in place of the missing one.
            ADD_FAILURE() << "no transaction " << id.toString().toStdString();
            return Transaction {};
        }
        return *t;
    }

    Calendar calendar = Calendar::utc();
    QUuid a = QUuid::createUuid();
    QUuid b = QUuid::createUuid();
    QUuid c = QUuid::createUuid();
    QUuid groceries = QUuid::createUuid();
    Library library {QStringLiteral("CAD")};
};

} // namespace tobaru::testing
