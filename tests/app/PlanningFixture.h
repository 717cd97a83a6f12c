#pragma once

#include "LibraryViewFixture.h"

#include "index/LibraryIndex.h"
#include "model/Library.h"

#include <string_view>

namespace tobaru
{

// A small library in an in-memory store, on a clock in Toronto standing at Thursday
// 2026-03-05 10:00, three days before the clocks go forward: accounts Chequing (low-balance
// alert 100), Savings and Visa, categories Hydro (expense), Salary (income) and Food with its
// subcategory Groceries. No reminders, no entries, no budget, no undo steps.
class PlanningFixture : public LibraryViewFixture
{
protected:
    void SetUp() override
    {
        LibraryViewFixture::SetUp();
        clock.setNow(at(2026, 3, 5, 10));
        Account cheq = makeAccount(QStringLiteral("Chequing"), AccountType::chequing, "1000");
        cheq.lowBalanceAlert = Decimal(100);
        chequing = cheq.id;
        Account sav = makeAccount(QStringLiteral("Savings"), AccountType::savings, "5000");
        savings = sav.id;
        Account card = makeAccount(QStringLiteral("Visa"), AccountType::creditCard);
        visa = card.id;
        base.currencyCode = QStringLiteral("CAD");
        for (const Account& account : {cheq, sav, card}) {
            base.accounts.push_back(account);
        }
        base.categories.push_back(Category {hydro, QStringLiteral("Hydro"), CategoryKind::expense, {}, false});
        base.categories.push_back(Category {salary, QStringLiteral("Salary"), CategoryKind::income, {}, false});
        base.categories.push_back(Category {food, QStringLiteral("Food"), CategoryKind::expense, {}, false});
        base.categories.push_back(
            Category {groceries, QStringLiteral("Groceries"), CategoryKind::expense, food, false});
        load(base);
    }

    // Puts a library in the store without an undo step.
    void load(const Library& library)
    {
        store->replaceLibrary(library);
        undo.removeAllSteps();
    }

    Instant at(int year, int month, int day, int hour = 0, int minute = 0) const
    {
        return calendar().date(year, month, day, hour, minute).value();
    }
    Calendar calendar() const { return clock.calendar(); }
    const LibraryIndex& index() const { return *store->index(); }

    static Decimal dec(std::string_view text) { return Decimal::parse(text).value(); }

    ScheduledTransaction reminder(const QString& payee, std::string_view amount, Frequency frequency, Instant next,
        std::optional<QUuid> account = std::nullopt) const
    {
        ScheduledTransaction r;
        r.id = QUuid::createUuid();
        r.payee = payee;
        r.accountID = account.value_or(chequing);
        r.amount = dec(amount);
        r.frequency = frequency;
        r.nextDate = next;
        return r;
    }

    Transaction entry(const QUuid& category, std::string_view amount, Instant date) const
    {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = chequing;
        t.date = date;
        t.payee = QStringLiteral("Shop");
        t.amount = dec(amount);
        t.categoryID = category;
        return t;
    }

    Library base;
    QUuid chequing;
    QUuid savings;
    QUuid visa;
    QUuid hydro = QUuid::createUuid();
    QUuid salary = QUuid::createUuid();
    QUuid food = QUuid::createUuid();
    QUuid groceries = QUuid::createUuid();
};

} // namespace tobaru
