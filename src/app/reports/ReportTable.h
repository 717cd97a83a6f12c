#pragma once

#include "ReportKind.h"
#include "model/CategoryKind.h"
#include "money/Decimal.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tobaru
{

struct ReportSource;

// One tax-related category's own total over the report's period.
struct TaxLine {
    QString name;
    CategoryKind kind = CategoryKind::expense;
    Decimal total;

    friend bool operator==(const TaxLine&, const TaxLine&) = default;
};

// A report's table as text: shown in the screen's Details grid and exported as CSV. Amount cells
// are written plainly (a point, no grouping, no currency: "1234.5", "-40"), so the export reads
// the same in every locale; months and shares follow the user's locale.
struct ReportTable {
    QStringList header;
    // Each row has one cell per header column.
    QList<QStringList> rows;
    // Columns (from 0) whose cells are amounts.
    QSet<int> numericColumns;

    friend bool operator==(const ReportTable&, const ReportTable&) = default;

    // The table of a report, built afresh from the index.
    static ReportTable make(ReportKind kind, const ReportSource& source);
    // The tax-related categories with activity in the period, each counting its own entries only,
    // by name in plain string order.
    static QList<TaxLine> taxLines(const ReportSource& source);

    // The table as CSV text: header first, formula-like text cells guarded, every line ended.
    QString csv() const;
    // The rows shown in bold: totals and the cash flow's section titles.
    static bool isEmphasized(const QStringList& row);
};

} // namespace tobaru
