/*
 * Shared setup for register tests: SetUp stores three accounts, three categories and five chequing
 * entries, then clears the undo history so each test starts without steps. t1 to t5 keep the
 * entries as written, except t3, which is reloaded from the store so it carries the transfer link
 * set when it was stored; mirror is the entry that link points to. names() turns ids back into t1
 * to t5 labels, and PrintTo makes such lists readable in failure messages.
 */
#pragma once

#include "LibraryViewFixture.h"

#include "index/LibraryIndex.h"
#include "ops/LibraryOperations.h"

#include <QList>
#include <QStringList>

// Readable lists of row names in test failures.
static void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace tobaru
{

// Three accounts and five chequing entries around the fixed now (2026-03-15 08:00 in
// Toronto): two on one morning (the larger first in the register), a transfer to savings, an
// uncategorised entry and a future rent payment. The card has a 5000 limit and owes 1200.
class RegisterFixture : public LibraryViewFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so store, clock and undo exist.
        LibraryViewFixture::SetUp();
        Library library(QStringLiteral("CAD"));
        chequing = makeAccount(QStringLiteral("Chequing"), AccountType::chequing, "1000");
        savings = makeAccount(QStringLiteral("Savings"), AccountType::savings);
        card = makeAccount(QStringLiteral("Visa"), AccountType::creditCard, "-1200");
        card.creditLimit = Decimal(5000);
        library.accounts.append(chequing);
        library.accounts.append(savings);
        library.accounts.append(card);
        groceries = category(library, QStringLiteral("Groceries"), CategoryKind::expense);
        named = category(library, QStringLiteral("Uncategorized"), CategoryKind::expense);
        salary = category(library, QStringLiteral("Salary"), CategoryKind::income);

        t1 = entry(at(2026, 3, 2, 9), QStringLiteral("Metro Grocers"), "-25.50", groceries);
        t1.memo = QStringLiteral("weekly shop");
        t1.checkNumber = QStringLiteral("A12");
        t1.tags = {QStringLiteral("food")};
        t1.cleared = ClearedState::cleared;
        // Same time as t1; its two salary splits, 60 and 40, add up to its amount of 100.
        t2 = entry(at(2026, 3, 2, 9), QStringLiteral("Employer Ltd"), "100", std::nullopt);
        t2.splits = {Split {QUuid::createUuid(), salary, QStringLiteral("base"), Decimal(60)},
            Split {QUuid::createUuid(), salary, QStringLiteral("bonus"), Decimal(40)}};
        t2.cleared = ClearedState::reconciled;
        t2.importID = QStringLiteral("FITID-7");
        t3 = entry(at(2026, 3, 10, 10), QStringLiteral("Transfer"), "-200", std::nullopt);
        t3.transferAccountID = savings.id;
        t4 = entry(at(2026, 3, 12, 12), QStringLiteral("Corner Store"), "-30", std::nullopt);
        t4.checkNumber = QStringLiteral("10");
        t5 = entry(at(2026, 3, 20, 12), QStringLiteral("Landlord"), "-1250", named);
        t5.checkNumber = QStringLiteral("9");
        t5.memo = QStringLiteral("March rent");
        for (const Transaction* t : {&t1, &t2, &t3, &t4, &t5}) {
            LibraryOperations::upsert(library, *t);
        }
        store->replaceLibrary(library);
        // Steps left from building the library are dropped, so undo history starts empty in every
        // test.
        undo.removeAllSteps();
        // Storing the transfer set t3's transferID, so t3 is reloaded and mirror is the entry that
        // id names; both lookups are dereferenced unchecked.
        t3 = *store->index()->transactionByID(t3.id);
        mirror = *store->index()->transactionByID(*t3.transferID);
    }

    Instant at(int year, int month, int day, int hour, int minute = 0, int second = 0) const
    {
        // The calendar's optional date is read unchecked, so only valid times may be passed.
        return *clock.calendar().date(year, month, day, hour, minute, second);
    }

    static QUuid category(Library& library, const QString& name, CategoryKind kind)
    {
        Category c;
        c.id = QUuid::createUuid();
        c.name = name;
        c.kind = kind;
        library.categories.append(c);
        return c.id;
    }

    Transaction entry(Instant date, const QString& payee, const char* amount, std::optional<QUuid> categoryID) const
    {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = chequing.id;
        t.date = date;
        t.payee = payee;
        // The parsed amount is read unchecked, so the text has to be a valid decimal.
        t.amount = *Decimal::parse(std::string_view(amount));
        t.categoryID = categoryID;
        return t;
    }

    // The entries' names (t1...t5) for a list of ids, for readable comparisons.
    QStringList names(const QList<QUuid>& ids) const
    {
        QStringList out;
        for (const QUuid& id : ids) {
            const std::array<const Transaction*, 5> all = {&t1, &t2, &t3, &t4, &t5};
            // An id matching none of t1 to t5, mirror included, shows as ?.
            QString name = QStringLiteral("?");
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (all[i]->id == id) {
                    name = QStringLiteral("t%1").arg(i + 1);
                }
            }
            out.append(name);
        }
        return out;
    }

    // Reads the stored copy, which can differ from the local tN once a test edits the store; the
    // id has to exist.
    const Transaction& stored(const QUuid& id) const { return *store->index()->transactionByID(id); }

    Account chequing, savings, card;
    QUuid groceries, named, salary;
    Transaction t1, t2, t3, t4, t5, mirror;
};

} // namespace tobaru
