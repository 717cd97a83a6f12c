/*
 * Presents a ReportTable to a Qt view. The cells stay as stored text and are formatted only in
 * data(): numeric cells are parsed back into decimals and shown as money in the current currency
 * code, or as plain numbers in quantity columns. Setting the table or the formatting resets the
 * model; a currency change only signals that the display text changed.
 */
#include "ReportTableModel.h"

#include "kit/MoneyText.h"

#include <QColor>

namespace tobaru
{

ReportTableModel::ReportTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ReportTableModel::setTable(ReportTable table, QSet<int> quantityColumns)
{
    // Skipping an equal table avoids a model reset, which would clear the view's selection.
    if (table == m_table && quantityColumns == m_quantityColumns) {
        return;
    }
    beginResetModel();
    m_table = std::move(table);
    m_quantityColumns = std::move(quantityColumns);
    endResetModel();
}

void ReportTableModel::setCurrencyCode(const QString& code)
{
    if (code == m_currencyCode) {
        return;
    }
    m_currencyCode = code;
    // With no rows there are no valid indexes to span, so nothing is emitted. The layout is
    // unchanged, so a dataChanged over every cell is enough.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    }
}

void ReportTableModel::setFormatting(const Formatting& formatting)
{
    beginResetModel();
    m_formatting = formatting;
    endResetModel();
}

void ReportTableModel::setFonts(const QFont& body, const QFont& header)
{
    m_body = body;
    // No signal is sent here, so fonts changed after the view has drawn reach it only on its next
    // data request.
    m_bold = body;
    m_bold.setWeight(QFont::DemiBold);
    m_header = header;
    m_header.setWeight(QFont::DemiBold);
}

void ReportTableModel::setNegativeColor(const QColor& color)
{
    m_negative = color;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.header.size());
}

QString ReportTableModel::displayText(int row, int column) const
{
    const QString& cell = m_table.rows[row].value(column);
    if (!m_table.numericColumns.contains(column)) {
        return cell;
    }
    // Amount cells are written without a locale; an empty or unreadable one shows as it is.
    const std::optional<Decimal> value = Decimal::parse(QStringView(cell));
    if (!value) {
        return cell;
    }
    // Quantity columns get a plain number with between 0 and quantityDigits decimals, and no
    // currency.
    if (m_quantityColumns.contains(column)) {
        return m_formatting.number(*value, 0, quantityDigits);
    }
    return MoneyText::formatted(*value, false, m_currencyCode, m_formatting);
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid and child indexes, so row and column are in range for the table below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case Qt::EditRole:
        // The edit role hands back the raw stored cell, such as "-40" for an amount that is
        // displayed as money.
        return m_table.rows[row].value(column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            (m_table.numericColumns.contains(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::FontRole:
        return ReportTable::isEmphasized(m_table.rows[row]) ? m_bold : m_body;
    case Qt::ForegroundRole: {
        // No colour is given when none has been set, for text columns, or for quantity columns.
        // Among the rest, only a cell that parses as a negative amount gets the colour.
        if (!m_negative.isValid() || !m_table.numericColumns.contains(column) || m_quantityColumns.contains(column)) {
            return {};
        }
        const std::optional<Decimal> value = Decimal::parse(QStringView(m_table.rows[row].value(column)));
        return value && value->isNegative() ? QVariant(m_negative) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column headers are answered; vertical orientation and out-of-range sections get
    // nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_table.header.size()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_table.header[section];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            (m_table.numericColumns.contains(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::FontRole:
        return m_header;
    default:
        return {};
    }
}

} // namespace tobaru
