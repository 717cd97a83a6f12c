#pragma once

#include "model/CategoryKind.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <span>

namespace tobaru
{

class LibraryIndex;
class LibraryStore;

// The monthly budget's figures and its three edits. The budget is one amount per category
// that applies to every month; a category has an entry above zero or none, and none counts
// as zero.
class BudgetPlan
{
public:
    // One category's row for a month.
    struct Line {
        QUuid id;
        QString name;
        // The parent's name, none for a top-level category or a parent that is gone.
        std::optional<QString> parent;
        CategoryKind kind = CategoryKind::expense;
        Decimal budget;
        // Spending in an expense category, income in an income category (refunds lower it).
        Decimal actual;

        Decimal remaining() const { return budget - actual; }
        // The row's bar: actual over budget; without a budget full once anything is spent.
        double fraction() const;

        friend bool operator==(const Line&, const Line&) = default;
    };

    struct Totals {
        Decimal actual;
        Decimal budget;
        // Actual over budget, 0 without a budget.
        double fraction() const;
    };

    // The month's rows by category path (plain string order, equal paths in library order).
    // Without `showAll` a category with neither budget nor activity has no row.
    static QList<Line> lines(const LibraryIndex& index, Instant month, bool showAll, const Calendar& calendar);
    static QList<Line> ofKind(const QList<Line>& lines, CategoryKind kind);
    static Totals totals(std::span<const Line> lines);
    // Planned income less planned spending.
    static Decimal leftToBudget(std::span<const Line> income, std::span<const Line> expenses);
    // The month n months on; the month itself when the calendar cannot form it.
    static Instant shifted(Instant month, int months, const Calendar& calendar);

    // The budget filled from the average of the `months` full months before the current one,
    // rounded up to whole units; a category whose average is not above zero keeps its entry
    // (or stays without one).
    static QHash<QUuid, Decimal> autofilled(
        const LibraryIndex& index, int months, Instant now, const Calendar& calendar);
    // autofilled as one undo step, "Auto-Fill Budget"; nothing recorded when nothing changes.
    static void autofill(LibraryStore& store, int months, Instant now, const Calendar& calendar);
    // Every entry removed as one undo step, "Clear Budget".
    static void clear(LibraryStore& store);
    // A typed amount for a category whose budget shows `shown`: nothing when equal, else one
    // undo step, "Change Budget", that stores it, or removes the entry for 0 or below.
    static void commit(LibraryStore& store, const QUuid& categoryID, const Decimal& typed, const Decimal& shown);
};

} // namespace tobaru
