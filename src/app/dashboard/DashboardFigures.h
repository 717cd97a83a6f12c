#pragma once

#include "frame/SidebarItem.h"
#include "index/CategoryTotal.h"
#include "index/MonthlyCashFlow.h"
#include "index/NetWorthPoint.h"
#include "kit/Formatting.h"
#include "model/Category.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tobaru
{

class LibraryIndex;

// Everything the dashboard shows, worked out from one index at one instant. The dashboard
// makes it once per refresh and hands each card its part, so the costly queries (the net-worth
// series, the cash flow, the budget actuals) run once per index however many cards read them.
// Nothing here is kept between refreshes.
struct DashboardFigures {
    struct NetWorth {
        Decimal today;
        QList<NetWorthPoint> series;
        // The last point less the one before it (the whole last point when it is alone).
        Decimal change;

        friend bool operator==(const NetWorth&, const NetWorth&) = default;
    };

    struct CashFlow {
        QList<MonthlyCashFlow> months;
        // The last month, or a zero month dated now.
        MonthlyCashFlow shown;
        Decimal net;

        friend bool operator==(const CashFlow&, const CashFlow&) = default;
    };

    struct Spending {
        // At most the six largest top-level categories; nothing merged into a remainder.
        QList<CategoryTotal> shown;
        // Over every category, not only the shown ones.
        Decimal total;

        friend bool operator==(const Spending&, const Spending&) = default;
    };

    struct UpcomingRow {
        ScheduledTransaction item;
        bool overdue = false;
        QString symbolName;
        QColor tint;
        // "Tomorrow · Everyday Chequing".
        QString caption;
        // Why Enter is unavailable; none when it can be used.
        std::optional<QString> enterRefusal;

        friend bool operator==(const UpcomingRow&, const UpcomingRow&) = default;
    };

    struct BudgetLine {
        Category category;
        Decimal target;
        Decimal actual;

        Decimal left() const { return target - actual; }
        double fraction() const { return (actual / target).doubleValue(); }

        friend bool operator==(const BudgetLine&, const BudgetLine&) = default;
    };

    struct Budget {
        // Every budgeted expense category, the largest share of its target first.
        QList<BudgetLine> lines;
        Decimal totalTarget;
        Decimal totalActual;

        double fraction() const;

        friend bool operator==(const Budget&, const Budget&) = default;
    };

    struct Alert {
        QString symbolName;
        QColor color;
        QString text;
        // Where a click leads; none for an alert that leads nowhere.
        std::optional<SidebarItem> target;

        friend bool operator==(const Alert&, const Alert&) = default;
    };

    struct RecentRow {
        Transaction transaction;
        // "Mar 5 · Groceries".
        QString caption;

        friend bool operator==(const RecentRow&, const RecentRow&) = default;
    };

    static constexpr int netWorthMonths = 12;
    static constexpr qsizetype spendingShown = 6;
    static constexpr int upcomingDays = 14;
    static constexpr qsizetype upcomingShown = 6;
    static constexpr qsizetype budgetLinesShown = 5;
    static constexpr qsizetype recentShown = 7;

    bool hasAccounts = false;
    NetWorth netWorth;
    CashFlow cashFlow;
    Spending spending;
    QList<UpcomingRow> upcoming;
    Budget budget;
    QList<Alert> alerts;
    QList<RecentRow> recent;

    static DashboardFigures make(const LibraryIndex& index, Instant now, const Calendar& calendar,
        QStringView currencyCode, const Formatting& formatting);

    // "Good morning" from 5:00, "Good afternoon" from 12:00, "Good evening" from 17:00 until 5:00.
    static QString greeting(Instant now, const Calendar& calendar);
    // Today in the locale's full style ("Sunday, March 15, 2026").
    static QString dateLine(Instant now, const Calendar& calendar, const Formatting& formatting);

    static NetWorth netWorthFigures(const LibraryIndex& index, const Calendar& calendar);
    static CashFlow cashFlowFigures(const LibraryIndex& index, Instant now, const Calendar& calendar);
    static Spending spendingFigures(const LibraryIndex& index, Instant now, const Calendar& calendar);
    // Reminders due up to 14 days from now (same time of day), overdue ones included, soonest
    // first and equal dates in library order; the first six.
    static QList<UpcomingRow> upcomingRows(
        const LibraryIndex& index, Instant now, const Calendar& calendar, const Formatting& formatting);
    // Budgeted expense categories with a target above zero, in the library's category order
    // before sorting, so equal shares keep that order.
    static Budget budgetFigures(const LibraryIndex& index, Instant now, const Calendar& calendar);
    static QList<Alert> alertsFor(const LibraryIndex& index, const Budget& budget, Instant now,
        const Calendar& calendar, QStringView currencyCode, const Formatting& formatting);
    // The seven newest entries dated no later than now, equal dates in library order.
    static QList<RecentRow> recentRows(
        const LibraryIndex& index, Instant now, const Calendar& calendar, const Formatting& formatting);

    // Credit use above this share of the limit raises an alert; exactly this share does not.
    static Decimal creditUseThreshold();

    friend bool operator==(const DashboardFigures&, const DashboardFigures&) = default;
};

} // namespace tobaru
