/*
 * Builds each report kind's table of text cells from the index. make dispatches on the kind to one
 * builder per report; each builder fixes the header and the amount columns, then fills the rows
 * and any total rows. Amounts pass through Exporter::plain so the cells stay locale-free; the
 * table model parses them back for display, and the CSV export writes them as they are.
 * isEmphasized picks out bold rows by their first cell, so the labels written here and its list
 * must match.
 */
#include "ReportTable.h"

#include "ReportFigures.h"
#include "ReportSource.h"
#include "index/LibraryIndex.h"
#include "io/Exporter.h"
#include "money/Text.h"

#include <algorithm>

namespace tobaru
{

namespace
{

QString amount(const Decimal& value)
{
    return Exporter::plain(value);
}

QString month(Instant date, const ReportSource& source)
{
    return source.formatting.date(date, source.calendar, Formatting::monthYearSkeleton);
}

ReportTable spendingByCategory(const ReportSource& source)
{
    // Only column 1 is an amount; the share column is text already formatted for the locale.
    ReportTable table {{QStringLiteral("Category"), QStringLiteral("Amount"), QStringLiteral("Share")}, {}, {1}};
    const QList<CategoryTotal> totals = source.index.spendingByCategory(source.interval, source.rollUp);
    const Decimal sum = tobaru::sum(totals, [](const CategoryTotal& t) { return t.total; });
    table.rows.reserve(totals.size() + 1);
    for (const CategoryTotal& t : totals) {
        // A zero or negative sum leaves every share blank instead of dividing. For example, totals
        // 30 and 10 give a sum of 40 and ratios of 0.75 and 0.25, which go to the locale's percent
        // formatting.
        const QString share = sum > 0 ? source.formatting.percent((t.total / sum).doubleValue(), 1) : QString();
        table.rows.append({t.name, amount(t.total), share});
    }
    // The total row has an empty share cell, which keeps one cell per header column.
    table.rows.append({QStringLiteral("Total"), amount(sum), QString()});
    return table;
}

ReportTable incomeExpense(const ReportSource& source)
{
    ReportTable table {
        {QStringLiteral("Month"), QStringLiteral("Income"), QStringLiteral("Expenses"), QStringLiteral("Net")}, {},
        {1, 2, 3}};
    // The months come capped to the latest ReportPeriod::maxMonths, so the total row sums only the
    // listed months.
    const QList<MonthlyCashFlow> flows = ReportFigures::months(source);
    Decimal income;
    Decimal expenses;
    Decimal net;
    table.rows.reserve(flows.size() + 1);
    for (const MonthlyCashFlow& flow : flows) {
        table.rows.append({month(flow.month, source), amount(flow.income), amount(flow.expenses), amount(flow.net())});
        income += flow.income;
        expenses += flow.expenses;
        net += flow.net();
    }
    table.rows.append({QStringLiteral("Total"), amount(income), amount(expenses), amount(net)});
    return table;
}

ReportTable netWorth(const ReportSource& source)
{
    ReportTable table {
        {QStringLiteral("Month"), QStringLiteral("Assets"), QStringLiteral("Liabilities"), QStringLiteral("Net Worth")},
        {}, {1, 2, 3}};
    // Net worth ignores the report's interval and asks the index for a series of twelve points.
    for (const NetWorthPoint& point : source.index.netWorthSeries(12, source.calendar)) {
        table.rows.append(
            {month(point.date, source), amount(point.assets), amount(point.liabilities), amount(point.netWorth())});
    }
    return table;
}

ReportTable spendingByPayee(const ReportSource& source)
{
    ReportTable table {{QStringLiteral("Payee"), QStringLiteral("Amount")}, {}, {1}};
    const QList<PayeeTotal> totals = source.index.spendingByPayee(source.interval);
    table.rows.reserve(totals.size());
    for (const PayeeTotal& t : totals) {
        table.rows.append({t.payee, amount(t.total)});
    }
    return table;
}

ReportTable cashFlow(const ReportSource& source)
{
    ReportTable table {{QStringLiteral("Category"), QStringLiteral("Amount")}, {}, {1}};
    const QList<CategoryTotal> income = source.index.incomeByCategory(source.interval, source.rollUp);
    const QList<CategoryTotal> spending = source.index.spendingByCategory(source.interval, source.rollUp);
    const auto total = [](const CategoryTotal& t) { return t.total; };
    const Decimal inflows = sum(income, total);
    const Decimal outflows = sum(spending, total);
    const QString indent = QStringLiteral("   ");
    // Reserves room for the income and spending rows plus the five fixed rows: two section titles,
    // two section totals and the net.
    table.rows.reserve(income.size() + spending.size() + 5);
    table.rows.append({QStringLiteral("INFLOWS"), QString()});
    for (const CategoryTotal& t : income) {
        table.rows.append({indent + t.name, amount(t.total)});
    }
    table.rows.append({QStringLiteral("Total Inflows"), amount(inflows)});
    table.rows.append({QStringLiteral("OUTFLOWS"), QString()});
    for (const CategoryTotal& t : spending) {
        // Spending totals are negated so outflows read as negative. For example, inflows of 500
        // and outflows of 200 give an outflow total of -200 and a Net Cash Flow of 300.
        table.rows.append({indent + t.name, amount(-t.total)});
    }
    table.rows.append({QStringLiteral("Total Outflows"), amount(-outflows)});
    table.rows.append({QStringLiteral("Net Cash Flow"), amount(inflows - outflows)});
    return table;
}

ReportTable portfolio(const ReportSource& source)
{
    ReportTable table {
        {QStringLiteral("Symbol"), QStringLiteral("Name"), QStringLiteral("Shares"), QStringLiteral("Price"),
            QStringLiteral("Market Value"), QStringLiteral("Cost Basis"), QStringLiteral("Gain")},
        {}, {2, 3, 4, 5, 6}};
    const QHash<QUuid, Security>& securities = source.index.securities();
    for (const Holding& holding : source.index.allHoldings()) {
        const auto security = securities.constFind(holding.securityID);
        // A holding whose security is not in the index still gets a row, with a blank symbol and
        // name.
        const bool known = security != securities.cend();
        table.rows.append({known ? security->symbol : QString(), known ? security->name : QString(),
            QString::fromStdString(holding.shares.toString()), amount(holding.price), amount(holding.marketValue()),
            amount(holding.costBasis), amount(holding.gain())});
    }
    return table;
}

ReportTable tax(const ReportSource& source)
{
    ReportTable table {{QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Amount")}, {}, {2}};
    for (const TaxLine& line : ReportTable::taxLines(source)) {
        table.rows.append({line.name, title(line.kind), amount(line.total)});
    }
    return table;
}

} // namespace

ReportTable ReportTable::make(ReportKind kind, const ReportSource& source)
{
    switch (kind) {
    case ReportKind::spendingByCategory:
        return spendingByCategory(source);
    case ReportKind::incomeExpense:
        return incomeExpense(source);
    case ReportKind::netWorth:
        return netWorth(source);
    case ReportKind::spendingByPayee:
        return spendingByPayee(source);
    case ReportKind::cashFlow:
        return cashFlow(source);
    case ReportKind::portfolio:
        return portfolio(source);
    case ReportKind::tax:
        return tax(source);
    }
    // Reached only for a value outside the enum's cases, which gets an empty table with no header.
    return {};
}

QList<TaxLine> ReportTable::taxLines(const ReportSource& source)
{
    QList<TaxLine> lines;
    // Walks the library's categories in their stored order. A category that isn't tax related, or
    // whose own total is zero, is left out.
    for (const Category& category : source.index.library().categories) {
        if (!category.isTaxRelated) {
            continue;
        }
        // Passing false instead of source.rollUp keeps the tax lines independent of the Group
        // Subcategories switch.
        const Decimal total = source.index.actual(category.id, source.interval, false);
        if (total.isZero()) {
            continue;
        }
        lines.append({source.index.categoryName(category.id), category.kind, total});
    }
    // The sort is stable, so two categories whose names compare equal keep their library order.
    std::stable_sort(
        lines.begin(), lines.end(), [](const TaxLine& a, const TaxLine& b) { return Text::plainLess(a.name, b.name); });
    return lines;
}

QString ReportTable::csv() const
{
    return Exporter::csv(header, rows, numericColumns);
}

bool ReportTable::isEmphasized(const QStringList& row)
{
    static const QStringList emphasized
        = {QStringLiteral("Total"), QStringLiteral("Total Inflows"), QStringLiteral("Total Outflows"),
            QStringLiteral("Net Cash Flow"), QStringLiteral("INFLOWS"), QStringLiteral("OUTFLOWS")};
    // An empty row is never emphasized. Matching is on the exact first cell, and cash flow's
    // category rows start with the three-space indent, so they never match.
    return !row.isEmpty() && emphasized.contains(row.first());
}

} // namespace tobaru
