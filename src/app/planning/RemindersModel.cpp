/*
 * A flat table model of reminders whose cell texts are built ahead of time. rows() makes one Row
 * per reminder in the order BillsSchedule::byPayee gives under a locale collator. setRows() swaps
 * in the whole list with a model reset, but only when the rows changed. data() and headerData()
 * serve those texts along with per-column alignment, colour and font.
 */
#include "RemindersModel.h"

#include "BillsSchedule.h"
#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/ShortDate.h"
#include "kit/Typography.h"
#include "money/Text.h"

#include <QApplication>
#include <QPalette>

namespace tobaru
{

RemindersModel::RemindersModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QList<RemindersModel::Row> RemindersModel::rows(
    const LibraryIndex& index, const Calendar& calendar, const QString& currencyCode, const Formatting& formatting)
{
    QList<Row> rows;
    // Payees are collated with the default QLocale.
    const QCollator collator = Text::nameCollator(QLocale());
    for (const ScheduledTransaction& reminder : BillsSchedule::byPayee(index.library(), collator)) {
        // An account id that is no longer in the index shows an empty account name.
        const auto account = index.accounts().constFind(reminder.accountID);
        // The texts must follow the Column order: payee, account, frequency, next due, amount and
        // edit, which data() indexes by column.
        rows.append(Row {reminder.id,
            {reminder.payee, account == index.accounts().cend() ? QString() : account->name, title(reminder.frequency),
                ShortDate::text(reminder.nextDate, calendar, formatting),
                MoneyText::formatted(reminder.amount, false, currencyCode, formatting), QStringLiteral("Edit")}});
    }
    return rows;
}

void RemindersModel::setRows(const QList<Row>& rows)
{
    // Identical rows skip the reset, so attached views keep their selection and scroll position.
    if (rows == m_rows) {
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// A linear search; returns −1 when no row has the id.
int RemindersModel::rowOf(const QUuid& reminderID) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == reminderID) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int RemindersModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RemindersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Column::columns;
}

QVariant RemindersModel::data(const QModelIndex& index, int role) const
{
    // The row check covers stale indexes. A column past the texts yields an empty string through
    // value().
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_rows[index.row()].texts.value(column);
    case Qt::TextAlignmentRole:
        // Amounts are right-aligned, and FontRole gives them monospaced digits, so they line up.
        return QVariant::fromValue(Qt::AlignVCenter | (column == Column::amount ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        if (column == Column::account || column == Column::frequency) {
            // The account and frequency columns are muted, and the Edit column uses the palette's
            // link colour.
            return Color::secondary(QApplication::palette());
        }
        if (column == Column::edit) {
            return QApplication::palette().color(QPalette::Link);
        }
        return {};
    case Qt::FontRole:
        return column == Column::nextDue || column == Column::amount
            ? Typography::withMonospacedDigits(Typography::callout())
            : Typography::callout();
    case Qt::ToolTipRole:
        // Only the payee column has a tooltip, which repeats its text.
        return column == Column::payee ? m_rows[index.row()].texts.value(column) : QVariant();
    default:
        return {};
    }
}

QVariant RemindersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get nothing.
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        // The last title is blank for the Edit column. The list is built once, on first use.
        static const QStringList titles = {QStringLiteral("Payee"), QStringLiteral("Account"),
            QStringLiteral("Frequency"), QStringLiteral("Next Due"), QStringLiteral("Amount"), QString()};
        return titles.value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter | (section == Column::amount ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::FontRole) {
        return Typography::caption();
    }
    return {};
}

} // namespace tobaru
