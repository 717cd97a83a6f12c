#pragma once

#include "index/MonthlyCashFlow.h"
#include "kit/DonutChart.h"
#include "money/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tobaru
{

class LibraryIndex;
struct ReportSource;

// What the report charts plot, cut and totalled from the index; amounts stay exact until a
// chart draws them.
class ReportFigures
{
public:
    ReportFigures() = delete;

    // One named value: a donut sector and its legend row, or a payee bar.
    using Item = DonutChart::Item;

    static constexpr int maxCategorySlices = 10;
    static constexpr int maxPayeeBars = 12;
    static constexpr int payeeBarHeight = 28;
    static constexpr int payeeChartPadding = 20;

    // The ten largest spending categories, largest first; the rest are left out.
    static QList<Item> categorySlices(const ReportSource& source);
    // The market value of every holding grouped by its security's kind ("Other" for a security
    // the library no longer has), largest first.
    static QList<Item> portfolioGroups(const LibraryIndex& index);
    // The twelve largest payees, largest first.
    static QList<Item> payeeBars(const ReportSource& source);
    // 28 points per bar and 20 more.
    static int payeeChartHeight(qsizetype bars) { return payeeBarHeight * static_cast<int>(bars) + payeeChartPadding; }

    // Income and expenses of every month of the period, oldest first; past ReportPeriod::maxMonths
    // months, the latest ones.
    static QList<MonthlyCashFlow> months(const ReportSource& source);

    // Total inflows, total outflows and their difference over the period.
    struct CashFlowFigures {
        Decimal inflows;
        Decimal outflows;
        Decimal net;

        friend bool operator==(const CashFlowFigures&, const CashFlowFigures&) = default;
    };
    static CashFlowFigures cashFlow(const ReportSource& source);

    // The tax lines' income and expense totals.
    struct TaxFigures {
        Decimal taxableIncome;
        Decimal taxRelatedExpenses;

        friend bool operator==(const TaxFigures&, const TaxFigures&) = default;
    };
    static TaxFigures tax(const ReportSource& source);
};

} // namespace tobaru
