/*
 * Turns the library into the budget screen's figures and edits its budget. lines makes one row per
 * category for a month, with the stored budget and the month's actual from the index, sorted by
 * category path; ofKind, totals and leftToBudget then work on those rows. autofilled, autofill,
 * clear and commit change library.budget, each edit through one titled store mutation.
 */
#include "BudgetPlan.h"

#include "index/LibraryIndex.h"
#include "money/Text.h"
#include "store/LibraryStore.h"

#include <algorithm>
#include <numeric>

namespace tobaru
{

// Actual over budget while the budget is above zero, so 150 spent of 100 gives 1.5; with no
// budget, 1.0 once anything is spent and 0.0 otherwise.
double BudgetPlan::Line::fraction() const
{
    if (Decimal() < budget) {
        return actual.doubleValue() / budget.doubleValue();
    }
    return Decimal() < actual ? 1.0 : 0.0;
}

double BudgetPlan::Totals::fraction() const
{
    return Decimal() < budget ? actual.doubleValue() / budget.doubleValue() : 0.0;
}

QList<BudgetPlan::Line> BudgetPlan::lines(
    const LibraryIndex& index, Instant month, bool showAll, const Calendar& calendar)
{
    const DateInterval interval {month, calendar.endOfMonth(month)};
    const Library& library = index.library();
    QList<Line> rows;
    QList<QString> keys;
    for (const Category& category : library.categories) {
        const Decimal budget = library.budget.value(category.id);
        const Decimal actual = index.actual(category.id, interval, false);
        // Categories with neither a budget nor an actual this month are left out unless showAll is
        // set.
        if (!showAll && budget.isZero() && actual.isZero()) {
            continue;
        }
        std::optional<QString> parent;
        if (category.parentID) {
            const auto found = index.categories().constFind(*category.parentID);
            if (found != index.categories().cend()) {
                parent = found->name;
            }
        }
        rows.append(Line {category.id, category.name, parent, category.kind, budget, actual});
        // keys runs beside rows, holding each category's path, or its name when the index has no
        // path for it.
        keys.append(index.categoryPaths().value(category.id, category.name));
    }
    // Sorting positions rather than rows keeps keys and rows paired; stable_sort leaves equal
    // paths in library order.
    std::vector<qsizetype> order(static_cast<std::size_t>(rows.size()));
    std::iota(order.begin(), order.end(), qsizetype {0});
    std::stable_sort(
        order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return Text::plainLess(keys[a], keys[b]); });
    QList<Line> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order) {
        sorted.append(std::move(rows[i]));
    }
    return sorted;
}

QList<BudgetPlan::Line> BudgetPlan::ofKind(const QList<Line>& lines, CategoryKind kind)
{
    QList<Line> found;
    for (const Line& line : lines) {
        if (line.kind == kind) {
            found.append(line);
        }
    }
    return found;
}

BudgetPlan::Totals BudgetPlan::totals(std::span<const Line> lines)
{
    Totals sums;
    for (const Line& line : lines) {
        sums.actual += line.actual;
        sums.budget += line.budget;
    }
    return sums;
}

// Budgets only, not actuals: income budgets of 3000 against expense budgets of 2400 leave 600.
Decimal BudgetPlan::leftToBudget(std::span<const Line> income, std::span<const Line> expenses)
{
    return totals(income).budget - totals(expenses).budget;
}

Instant BudgetPlan::shifted(Instant month, int months, const Calendar& calendar)
{
    // The month itself when the calendar cannot form the shifted one.
    return calendar.addingMonths(month, months).value_or(month);
}

QHash<QUuid, Decimal> BudgetPlan::autofilled(
    const LibraryIndex& index, int months, Instant now, const Calendar& calendar)
{
    const Library& library = index.library();
    QHash<QUuid, Decimal> budget = library.budget;
    const Instant thisMonth = calendar.startOfMonth(now);
    const std::optional<Instant> start = calendar.addingMonths(thisMonth, -months);
    // A count of zero or less, or a start the calendar cannot form, returns the stored budget
    // unchanged.
    if (months <= 0 || !start) {
        return budget;
    }
    // Whole past months only: from that many months before this month's start up to one second
    // before it, so the current month never counts.
    const DateInterval interval {*start, thisMonth.addingSeconds(-1)};
    const Decimal divisor(months);
    for (const Category& category : library.categories) {
        // An average beyond what an amount can hold leaves the entry as it was.
        try {
            const Decimal average = index.actual(category.id, interval, false) / divisor;
            // Rounded up to whole units, so 301 over 3 months gives 100.33 and a budget of 101; an
            // average of zero or below keeps the category's existing entry.
            const Decimal rounded = average.rounded(0, RoundingMode::up);
            if (Decimal() < rounded) {
                budget.insert(category.id, rounded);
            }
        } catch (const DecimalError&) {
            continue;
        }
    }
    return budget;
}

void BudgetPlan::autofill(LibraryStore& store, int months, Instant now, const Calendar& calendar)
{
    const QHash<QUuid, Decimal> budget = autofilled(*store.index(), months, now, calendar);
    store.mutate(QStringLiteral("Auto-Fill Budget"), [&](Library& library) { library.budget = budget; });
}

void BudgetPlan::clear(LibraryStore& store)
{
    store.mutate(QStringLiteral("Clear Budget"), [](Library& library) { library.budget.clear(); });
}

void BudgetPlan::commit(LibraryStore& store, const QUuid& categoryID, const Decimal& typed, const Decimal& shown)
{
    if (typed == shown) {
        return;
    }
    // A negative amount counts as zero, and zero removes the category's entry, so -5 and 0 both
    // clear it while 250 stores 250.
    const Decimal amount = typed.isNegative() ? Decimal() : typed;
    store.mutate(QStringLiteral("Change Budget"), [&](Library& library) {
        if (amount.isZero()) {
            library.budget.remove(categoryID);
        } else {
            library.budget.insert(categoryID, amount);
        }
    });
}

} // namespace tobaru
