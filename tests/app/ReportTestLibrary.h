/*
 * Builds the shared library behind the report tests and hands out ReportSource values over it. The
 * constructor adds accounts, categories, transactions and holdings through the IndexTestLibrary
 * helpers. It then edits the raw library for what those helpers leave alone: the tax flags, one
 * security's name and kind, and the removal of another security. source() pairs an index with an
 * interval computed from the fixture's now instead of the clock, so each preset gives the same
 * dates on every run.
 */
#pragma once

#include "core/IndexTestLibrary.h"

#include "reports/ReportPeriod.h"
#include "reports/ReportSource.h"

#include <QLocale>

#include <memory>

namespace tobaru::test
{

// A small library for the report tests, as of 2024-06-15 12:00 UTC: two months of a salary,
// spending under a subcategory, names a spreadsheet could read as formulas or that hold commas,
// tax-related categories, a transfer, a credit card, and holdings (one of a deleted security).
class ReportTestLibrary : public IndexTestLibrary
{
public:
    QUuid chequing;
    QUuid visa;
    QUuid brokerage;
    QUuid food;
    QUuid groceries;
    QUuid salary;
    QUuid charity;

    ReportTestLibrary()
    {
        chequing = account(QStringLiteral("Chequing"), AccountType::chequing, dec("1000"), utc(2024, 1, 1));
        visa = account(QStringLiteral("Visa"), AccountType::creditCard, dec("0"), utc(2024, 1, 1));
        brokerage = account(QStringLiteral("Brokerage"), AccountType::brokerage, dec("0"), utc(2024, 1, 1));
        food = category(QStringLiteral("Food"));
        groceries = category(QStringLiteral("Groceries"), CategoryKind::expense, food);
        salary = category(QStringLiteral("Salary"), CategoryKind::income);
        charity = category(QStringLiteral("Charity"));
        const QUuid formula = category(QStringLiteral("=SUM(A1)"));
        const QUuid rent = category(QStringLiteral("Rent, Home"));
        const QUuid apple = category(QStringLiteral("apple"));
        const QUuid banana = category(QStringLiteral("Banana"));
        const QUuid quiet = category(QStringLiteral("Quiet"));
        // The flags are set once every category exists, by walking all of them and matching ids;
        // Food, Groceries, Rent and the formula category stay untaxed.
        for (std::size_t i = 0; i < library.categories.size(); ++i) {
            library.categories.modify(i, [&](Category& c) {
                c.isTaxRelated = c.id == salary || c.id == charity || c.id == apple || c.id == banana || c.id == quiet;
            });
        }

        add(chequing, utc(2024, 1, 31), "3000", QStringLiteral("Acme"), salary);
        // The fraction below a cent shows up as 3000 in the tables but stays in exact figures; the
        // date is the leap day.
        add(chequing, utc(2024, 2, 29), "3000.004", QStringLiteral("Acme"), salary);
        add(chequing, utc(2024, 1, 5), "-1500", QStringLiteral("@home"), rent);
        // Charges on the card make it a liability of 120.50 + 30 until the transfer below pays off
        // the 150.50.
        add(visa, utc(2024, 1, 10), "-120.50", QStringLiteral("=cmd|' /C calc'!A0"), groceries);
        add(visa, utc(2024, 2, 12), "-30", QStringLiteral("+plus"), food);
        add(chequing, utc(2024, 2, 14), "-12.34", QStringLiteral("-minus"), formula);
        add(chequing, utc(2024, 3, 1), "-100", QStringLiteral("Red \"Cross\""), charity);
        add(chequing, utc(2024, 3, 2), "-5", QStringLiteral("Orchard"), apple);
        add(chequing, utc(2024, 3, 3), "-7", QStringLiteral("Market"), banana);
        // A charge and its refund: the tax line comes to nothing.
        add(chequing, utc(2024, 3, 4), "-9", QStringLiteral("Library"), quiet);
        add(chequing, utc(2024, 3, 5), "9", QStringLiteral("Library"), quiet);
        transfer(chequing, visa, utc(2024, 3, 10), "-150.50");

        const QUuid fund = security(QStringLiteral("FND"), dec("10"));
        // Edits the last security, which is taken to be FND, the one just added.
        library.securities.modify(library.securities.size() - 1, [](Security& s) {
            s.name = QStringLiteral("Index, Fund");
            s.kind = SecurityKind::etf;
        });
        const QUuid gone = security(QStringLiteral("GONE"), dec("2"));
        invest(brokerage, fund, utc(2024, 2, 1), InvestmentAction::buy, "12.3456", "8.10", "0", "-100");
        invest(brokerage, gone, utc(2024, 2, 2), InvestmentAction::buy, "5", "2", "0", "-10");
        // GONE is erased after it was bought, which leaves a holding whose security no longer
        // exists.
        library.securities.erase(library.securities.size() - 1);
    }

    // The report source for a range, as the screen builds it.
    ReportSource source(
        const LibraryIndex& index, DateRangePreset range, const char* locale = "en_US", bool rollUp = true) const
    {
        // Uses the fixture's now, so year to date and the other presets end in June 2024.
        return {index, ReportPeriod::interval(range, index, now, Calendar::utc()), rollUp, Calendar::utc(),
            Formatting(QLocale(QString::fromLatin1(locale)))};
    }
};

} // namespace tobaru::test
