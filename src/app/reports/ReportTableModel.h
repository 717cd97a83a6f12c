#pragma once

#include "ReportTable.h"
#include "kit/Formatting.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

namespace tobaru
{

// A report's table for the Details grid: amount cells as money in the library's currency
// (negative ones red), quantity columns as plain numbers with up to four decimals, totals in
// bold. Cells are formatted only when the view asks for them.
class ReportTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int quantityDigits = 4;

    explicit ReportTableModel(QObject* parent = nullptr);

    // A table equal to the one shown changes nothing. `quantityColumns` are numeric columns that
    // count things (share counts) rather than money.
    void setTable(ReportTable table, QSet<int> quantityColumns = {});
    const ReportTable& table() const { return m_table; }
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);
    void setFonts(const QFont& body, const QFont& header);
    // The colour of negative amounts.
    void setNegativeColor(const QColor& color);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString displayText(int row, int column) const;

    ReportTable m_table;
    QSet<int> m_quantityColumns;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    QFont m_body;
    QFont m_bold;
    QFont m_header;
    QColor m_negative;
};

} // namespace tobaru
