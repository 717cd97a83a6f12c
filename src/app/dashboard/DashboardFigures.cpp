/*
 * Works out everything the dashboard shows from one LibraryIndex at one instant. make calls one
 * helper per section and gathers the results into a single value that the cards compare and read.
 * Each helper queries the index over a range derived from now through the calendar. The budget
 * must be computed before the alerts, because the over-budget alert reads its lines. Row helpers
 * also build the captions, symbols and tints the cards display.
 */
#include "DashboardFigures.h"

#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "money/DateRangePreset.h"
#include "money/Text.h"

#include <algorithm>

namespace tobaru
{

double DashboardFigures::Budget::fraction() const
{
    // 450 spent of a 600 total target gives 0.75. Only lines with targets above zero are ever
    // added, so a budget with lines has a positive total target.
    return (totalActual / totalTarget).doubleValue();
}

DashboardFigures DashboardFigures::make(const LibraryIndex& index, Instant now, const Calendar& calendar,
    QStringView currencyCode, const Formatting& formatting)
{
    DashboardFigures figures;
    figures.hasAccounts = !index.library().accounts.empty();
    figures.netWorth = netWorthFigures(index, calendar);
    figures.cashFlow = cashFlowFigures(index, now, calendar);
    figures.spending = spendingFigures(index, now, calendar);
    figures.upcoming = upcomingRows(index, now, calendar, formatting);
    figures.budget = budgetFigures(index, now, calendar);
    // The alerts read the budget's actuals rather than asking the index again.
    figures.alerts = alertsFor(index, figures.budget, now, calendar, currencyCode, formatting);
    figures.recent = recentRows(index, now, calendar, formatting);
    return figures;
}

QString DashboardFigures::greeting(Instant now, const Calendar& calendar)
{
    // Hours 5 to 11 greet the morning and hours 12 to 16 the afternoon. Every other hour, 0 to 4
    // included, greets the evening: at 4:59 the hour is 4, so it is evening.
    const int hour = calendar.hour(now);
    if (hour >= 5 && hour < 12) {
        return QStringLiteral("Good morning");
    }
    if (hour >= 12 && hour < 17) {
        return QStringLiteral("Good afternoon");
    }
    return QStringLiteral("Good evening");
}

QString DashboardFigures::dateLine(Instant now, const Calendar& calendar, const Formatting& formatting)
{
    return formatting.date(now, calendar, u"yMMMMEEEEd");
}

DashboardFigures::NetWorth DashboardFigures::netWorthFigures(const LibraryIndex& index, const Calendar& calendar)
{
    NetWorth figures;
    figures.today = index.netWorth();
    // Up to netWorthMonths (twelve) points; the change below compares only the last two.
    figures.series = index.netWorthSeries(netWorthMonths, calendar);
    // With no points both values are zero and the change is zero. With points of 10,000 then
    // 10,500 the change is 500.
    const Decimal latest = figures.series.isEmpty() ? Decimal() : figures.series.back().netWorth();
    const Decimal previous
        = figures.series.size() < 2 ? Decimal() : figures.series[figures.series.size() - 2].netWorth();
    figures.change = latest - previous;
    return figures;
}

DashboardFigures::CashFlow DashboardFigures::cashFlowFigures(
    const LibraryIndex& index, Instant now, const Calendar& calendar)
{
    CashFlow figures;
    figures.months = index.cashFlow(interval(DateRangePreset::last3Months, now, calendar), calendar);
    // Without months the shown month is all zeros, so the net below is zero as well.
    figures.shown = figures.months.isEmpty() ? MonthlyCashFlow {now, Decimal(), Decimal()} : figures.months.back();
    figures.net = figures.shown.income - figures.shown.expenses;
    return figures;
}

DashboardFigures::Spending DashboardFigures::spendingFigures(
    const LibraryIndex& index, Instant now, const Calendar& calendar)
{
    Spending figures;
    const QList<CategoryTotal> rows
        = index.spendingByCategory(interval(DateRangePreset::thisMonth, now, calendar), true);
    // The shown rows are the first six in the index's order, while the total sums every row
    // returned.
    figures.shown = rows.mid(0, spendingShown);
    for (const CategoryTotal& row : rows) {
        figures.total += row.total;
    }
    return figures;
}

QList<DashboardFigures::UpcomingRow> DashboardFigures::upcomingRows(
    const LibraryIndex& index, Instant now, const Calendar& calendar, const Formatting& formatting)
{
    // If adding the days fails, the horizon falls back to now, so only reminders already due are
    // kept.
    const Instant horizon = calendar.addingDays(now, upcomingDays).value_or(now);
    QList<const ScheduledTransaction*> due;
    for (const ScheduledTransaction& item : index.library().scheduled) {
        // There is no lower bound, so reminders dated before today stay in the list.
        if (item.nextDate <= horizon) {
            due.append(&item);
        }
    }
    // A stable sort keeps library order among reminders with equal dates.
    std::stable_sort(due.begin(), due.end(),
        [](const ScheduledTransaction* a, const ScheduledTransaction* b) { return a->nextDate < b->nextDate; });
    // Overdue means before the start of today, so a reminder due earlier today is not overdue,
    // while one due yesterday is.
    const Instant today = calendar.startOfDay(now);
    QList<UpcomingRow> rows;
    for (const ScheduledTransaction* item : due.mid(0, upcomingShown)) {
        UpcomingRow row;
        // Each row holds its own copy of the reminder, not a pointer into the library.
        row.item = *item;
        row.overdue = item->nextDate < today;
        // A transfer is checked first. Anything that is neither a transfer nor income gets the
        // upward arrow in orange.
        if (item->isTransfer()) {
            row.symbolName = QStringLiteral("arrow.left.arrow.right.circle.fill");
            row.tint = Color::blue();
        } else if (item->isIncome()) {
            row.symbolName = QStringLiteral("arrow.down.circle.fill");
            row.tint = Color::green();
        } else {
            row.symbolName = QStringLiteral("arrow.up.circle.fill");
            row.tint = Color::orange();
        }
        // The caption joins the relative day and the account name; with the account gone, nothing
        // follows the separator.
        const auto account = index.accounts().constFind(item->accountID);
        row.caption = formatting.relativeDayDescription(item->nextDate, now, calendar) + QStringLiteral(" · ")
            + (account == index.accounts().cend() ? QString() : account->name);
        if (account == index.accounts().cend()) {
            // As on Bills & Income: an entry in a missing account would show in no register.
            row.enterRefusal
                = QStringLiteral("The account of this reminder no longer exists. Edit the reminder to choose another.");
        }
        rows.append(row);
    }
    return rows;
}

DashboardFigures::Budget DashboardFigures::budgetFigures(
    const LibraryIndex& index, Instant now, const Calendar& calendar)
{
    Budget figures;
    const QHash<QUuid, Decimal>& budget = index.library().budget;
    // With no targets at all, the budget has no lines and zero totals.
    if (budget.isEmpty()) {
        return figures;
    }
    const DateInterval month = interval(DateRangePreset::thisMonth, now, calendar);
    // Walked in the library's category order, so lines with equal shares keep it.
    for (const Category& stored : index.library().categories) {
        // A category is skipped when it has no target, is not known to the index, is not an
        // expense, or has a target of zero or below.
        const auto target = budget.constFind(stored.id);
        const auto category = index.categories().constFind(stored.id);
        if (target == budget.cend() || category == index.categories().cend() || category->kind != CategoryKind::expense
            || !(*target > Decimal())) {
            continue;
        }
        // A repeated id counts once, as the index's lookup does.
        if (std::any_of(figures.lines.cbegin(), figures.lines.cend(),
                [&](const BudgetLine& line) { return line.category.id == stored.id; })) {
            continue;
        }
        // Each line's actual is this month's figure for that category alone, taken from the index.
        figures.lines.append(BudgetLine {*category, *target, index.actual(stored.id, month, false)});
    }
    std::stable_sort(figures.lines.begin(), figures.lines.end(),
        [](const BudgetLine& a, const BudgetLine& b) { return a.actual / a.target > b.actual / b.target; });
    // The totals cover every line, not only the five the card lists.
    for (const BudgetLine& line : figures.lines) {
        figures.totalTarget += line.target;
        figures.totalActual += line.actual;
    }
    return figures;
}

Decimal DashboardFigures::creditUseThreshold()
{
    // Thirty per cent: 300 owed on a 1,000 limit is exactly the threshold and raises no alert.
    return *Decimal::parse(std::string_view("0.3"));
}

QList<DashboardFigures::Alert> DashboardFigures::alertsFor(const LibraryIndex& index, const Budget& budget, Instant now,
    const Calendar& calendar, QStringView currencyCode, const Formatting& formatting)
{
    QList<Alert> alerts;
    // Only open accounts are checked. Each account can raise both a low-balance alert and a credit
    // alert, and both lead to that account.
    for (const Account& account : index.openAccounts()) {
        const Decimal balance = index.balance(account.id);
        const SidebarItem target = SidebarItem::account(account.id);
        // The comparison is strict, so a balance exactly at the alert level raises nothing.
        if (account.lowBalanceAlert && balance < *account.lowBalanceAlert) {
            alerts.append(Alert {QStringLiteral("exclamationmark.triangle.fill"), Color::orange(),
                account.name + QStringLiteral(" is below ")
                    + formatting.currency(*account.lowBalanceAlert, currencyCode) + u'.',
                target});
        }
        // Requiring a limit above zero keeps the division below from dividing by zero or by a
        // negative limit.
        if (account.creditLimit && *account.creditLimit > Decimal()) {
            // Money owed is a negative balance, so it is negated. A balance of -450 on a 1,000
            // limit gives 0.45, over 0.3, and reads "using 45%". A positive balance gives a
            // negative ratio and no alert.
            const Decimal ratio = -balance / *account.creditLimit;
            if (ratio > creditUseThreshold()) {
                alerts.append(Alert {QStringLiteral("creditcard.trianglebadge.exclamationmark"), Color::orange(),
                    account.name + QStringLiteral(" is using ") + formatting.percent(ratio.doubleValue())
                        + QStringLiteral(" of its limit."),
                    target});
            }
        }
    }

    QStringList over;
    // Strictly over only: a line spent exactly to its target is not listed. Every line counts, not
    // only the ones the card shows.
    for (const BudgetLine& line : budget.lines) {
        if (line.actual > line.target) {
            over.append(line.category.name);
        }
    }
    if (!over.isEmpty()) {
        // The names are put in plain text order for the message, whatever their order by share,
        // and all of them share one alert.
        std::stable_sort(
            over.begin(), over.end(), [](const QString& a, const QString& b) { return Text::plainLess(a, b); });
        alerts.append(Alert {QStringLiteral("chart.bar.xaxis"), Color::red(),
            QStringLiteral("Over budget: ") + over.join(QStringLiteral(", ")) + u'.',
            SidebarItem::overview(SidebarItem::Kind::budget)});
    }

    const Instant today = calendar.startOfDay(now);
    // All reminders are counted, not just the six upcoming rows or those within the horizon. The
    // start-of-day rule matches upcomingRows, so its overdue flags agree with this count.
    const auto overdue = std::count_if(index.library().scheduled.begin(), index.library().scheduled.end(),
        [&](const ScheduledTransaction& item) { return item.nextDate < today; });
    if (overdue >= 1) {
        alerts.append(Alert {QStringLiteral("calendar.badge.exclamationmark"), Color::red(),
            formatting.count(overdue, u"%1 reminder is overdue.", u"%1 reminders are overdue."),
            SidebarItem::overview(SidebarItem::Kind::bills)});
    }

    const int uncategorized = index.uncategorizedCount();
    if (uncategorized >= 1) {
        // This alert leads nowhere, so a click on it opens nothing.
        alerts.append(Alert {QStringLiteral("questionmark.folder"), Color::blue(),
            formatting.count(uncategorized, u"%1 transaction needs a category.", u"%1 transactions need a category."),
            std::nullopt});
    }
    // Alerts come per account first, then over budget, overdue reminders and uncategorized
    // entries, in that order.
    return alerts;
}

QList<DashboardFigures::RecentRow> DashboardFigures::recentRows(
    const LibraryIndex& index, Instant now, const Calendar& calendar, const Formatting& formatting)
{
    // One pass keeping the newest few, rather than sorting every entry of a long ledger. A later
    // entry with the same date goes after the kept ones, so equal dates keep library order.
    std::vector<const Transaction*> newest;
    // One slot more than kept, because an insertion happens before the oldest is dropped.
    newest.reserve(recentShown + 1);
    for (const Transaction& transaction : index.library().transactions) {
        // Entries dated after now are left out entirely.
        if (transaction.date > now) {
            continue;
        }
        // Once the list is full, an entry no newer than the oldest kept could only land at the end
        // and be dropped, so it is skipped early.
        if (std::ssize(newest) == recentShown && transaction.date <= newest.back()->date) {
            continue;
        }
        // The new entry goes before the first kept entry that is strictly older. With kept dates
        // Mar 9 and Mar 5, a Mar 7 entry goes between them.
        const auto at = std::find_if(
            newest.begin(), newest.end(), [&](const Transaction* kept) { return kept->date < transaction.date; });
        newest.insert(at, &transaction);
        if (std::ssize(newest) > recentShown) {
            newest.pop_back();
        }
    }
    QList<RecentRow> rows;
    for (const Transaction* transaction : newest) {
        // Each caption is the month and day, a separator, and the index's description of the
        // entry's category.
        rows.append(RecentRow {*transaction,
            formatting.date(transaction->date, calendar, Formatting::monthDaySkeleton) + QStringLiteral(" · ")
                + index.categoryDescription(*transaction)});
    }
    return rows;
}

} // namespace tobaru
