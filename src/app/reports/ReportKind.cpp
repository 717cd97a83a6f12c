/*
 * Maps each report kind to the icon symbol shown beside it, and answers two questions the reports
 * screen asks before drawing: whether the date-range picker applies, and whether the subcategory
 * roll-up switch is shown.
 */
#include "ReportKind.h"

namespace tobaru
{

QString symbolName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::spendingByCategory:
        return QStringLiteral("chart.pie");
    case ReportKind::incomeExpense:
        return QStringLiteral("chart.bar");
    case ReportKind::netWorth:
        return QStringLiteral("chart.line.uptrend.xyaxis");
    case ReportKind::spendingByPayee:
        return QStringLiteral("person.2");
    case ReportKind::cashFlow:
        return QStringLiteral("tablecells");
    case ReportKind::portfolio:
        return QStringLiteral("circle.hexagongrid");
    case ReportKind::tax:
        return QStringLiteral("building.columns");
    }
    // Reached only for a value outside the enum's cases, which gets an empty symbol name.
    return {};
}

bool usesDateRange(ReportKind kind)
{
    return kind != ReportKind::netWorth && kind != ReportKind::portfolio;
}

bool offersRollUp(ReportKind kind)
{
    return kind == ReportKind::spendingByCategory || kind == ReportKind::cashFlow;
}

} // namespace tobaru
