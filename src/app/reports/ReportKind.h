#pragma once

#include "money/EnumText.h"

#include <QString>

namespace tobaru
{

// The reports the reports screen offers, in the order of its list. The raw value is stored as a
// setting.
enum class ReportKind {
    spendingByCategory,
    incomeExpense,
    netWorth,
    spendingByPayee,
    cashFlow,
    portfolio,
    tax,
};

// rawValue, title, fromRaw and allCases come from EnumText.h.
template <> struct EnumInfo<ReportKind> {
    static constexpr std::array<std::string_view, 7> rawValues
        = {"spendingByCategory", "incomeExpense", "netWorth", "spendingByPayee", "cashFlow", "portfolio", "tax"};
    static constexpr std::array<std::string_view, 7> titles = {"Spending by Category", "Income & Expense", "Net Worth",
        "Spending by Payee", "Cash Flow", "Portfolio Allocation", "Tax Summary"};
};

QString symbolName(ReportKind kind);
// Whether the report covers the chosen date range (net worth always shows the last twelve month
// ends, the portfolio today's positions).
bool usesDateRange(ReportKind kind);
// Whether the "Group Subcategories" switch applies to the report.
bool offersRollUp(ReportKind kind);

} // namespace tobaru
