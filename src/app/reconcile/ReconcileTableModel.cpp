/*
 * Presents the reconciliation's listed rows as a flat four-column table of tick, date, payee and
 * amount. Every data call reads straight from the Reconciliation, so the model holds no copy of
 * the rows. setData and toggle are the only writers: they change one row's tick, report that one
 * cell and emit ticksChanged. The widest date and amount texts for the header are measured lazily
 * and cached in m_widest. setCurrencyCode and relisted drop that cache, and relisted must follow
 * every relisting of the reconciliation because it resets the model.
 */
#include "ReconcileTableModel.h"

#include "Reconciliation.h"
#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/ShortDate.h"
#include "kit/TableColumns.h"
#include "kit/Typography.h"
#include "model/Transaction.h"

#include <QFont>
#include <QGuiApplication>

namespace tobaru
{

ReconcileTableModel::ReconcileTableModel(Reconciliation& reconciliation, const Calendar& calendar, QObject* parent)
    : QAbstractTableModel(parent)
    , m_reconciliation(reconciliation)
    , m_calendar(calendar)
{
}

void ReconcileTableModel::setCurrencyCode(const QString& code)
{
    m_currencyCode = code;
    // Cached amount texts carry the old currency code, so they are measured again on the next
    // header ask.
    m_widest.reset();
}

void ReconcileTableModel::relisted()
{
    beginResetModel();
    // Cleared inside the reset, so any header query the views make after endResetModel measures
    // the new rows.
    m_widest.reset();
    endResetModel();
}

const ReconcileTableModel::Widest& ReconcileTableModel::widest() const
{
    if (m_widest) {
        return *m_widest;
    }
    // Emplaced before the empty check, so an empty listing caches empty lists and is not scanned
    // again until the next reset.
    m_widest.emplace();
    const auto& rows = m_reconciliation.rows();
    if (rows.empty()) {
        return *m_widest;
    }
    // The longest amount is the largest of either sign (a minus sign makes the negative one longer).
    Decimal highest = rows.front()->amount;
    Decimal lowest = highest;
    for (const Transaction* entry : rows) {
        highest = std::max(highest, entry->amount);
        lowest = std::min(lowest, entry->amount);
    }
    // Only the first and last rows' dates are measured, as the two ends of the register order.
    m_widest->date = {ShortDate::text(rows.front()->date, m_calendar, m_formatting),
        ShortDate::text(rows.back()->date, m_calendar, m_formatting)};
    // Both extremes are offered because either can be the longer text: for 1250.00 and -8.00 the
    // positive one is, and for 12.00 and -950.00 the negative one is.
    m_widest->amount = {MoneyText::formatted(highest, false, m_currencyCode, m_formatting),
        MoneyText::formatted(lowest, false, m_currencyCode, m_formatting)};
    return *m_widest;
}

int ReconcileTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_reconciliation.rows().size());
}

int ReconcileTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ReconcileTableModel::data(const QModelIndex& index, int role) const
{
    // An index from a larger listing gives an empty value rather than reading past the rows.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_reconciliation.rows().size()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const Transaction& entry = *m_reconciliation.rows()[row];
    switch (index.column()) {
    case tick:
        if (role == Qt::CheckStateRole) {
            // The tick is read from the reconciliation by row each time and never stored in the
            // model.
            return m_reconciliation.isTicked(row) ? Qt::Checked : Qt::Unchecked;
        }
        break;
    case date:
        if (role == Qt::DisplayRole) {
            return ShortDate::text(entry.date, m_calendar, m_formatting);
        }
        if (role == Qt::FontRole) {
            return Typography::withMonospacedDigits(QGuiApplication::font());
        }
        break;
    case payee:
        if (role == Qt::DisplayRole) {
            return entry.payee;
        }
        break;
    case amount:
        if (role == Qt::DisplayRole) {
            return MoneyText::formatted(entry.amount, false, m_currencyCode, m_formatting);
        }
        // Only negative amounts get a colour; positive ones fall through to the view's default.
        if (role == Qt::ForegroundRole && entry.amount.isNegative()) {
            return Color::red();
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignTrailing | Qt::AlignVCenter);
        }
        if (role == Qt::FontRole) {
            return Typography::withMonospacedDigits(QGuiApplication::font());
        }
        break;
    default:
        break;
    }
    return {};
}

bool ReconcileTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the tick column's check state can be set; every other edit is refused.
    if (!index.isValid() || index.column() != tick || role != Qt::CheckStateRole) {
        return false;
    }
    const auto row = static_cast<std::size_t>(index.row());
    const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
    // Setting the state a row already has succeeds without signals, so the figures are not
    // recomputed for nothing.
    if (ticked == m_reconciliation.isTicked(row)) {
        return true;
    }
    m_reconciliation.setTicked(row, ticked);
    // Only the one cell's check role is reported; ticksChanged lets the sheet refresh its running
    // figures.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit ticksChanged();
    return true;
}

void ReconcileTableModel::toggle(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const bool ticked = m_reconciliation.isTicked(static_cast<std::size_t>(row));
    // Goes through setData, so a key toggle sends the same signals as a click on the box.
    setData(index(row, tick), ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

Qt::ItemFlags ReconcileTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Selectable only so the keyboard's row is shown; the sheet has no selection of its own.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The check box appears only in the tick column.
    return index.column() == tick ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant ReconcileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        return {};
    }
    // Only the date and amount columns answer the widest-texts role, from the cache.
    if (role == TableColumns::widestTextsRole && (section == date || section == amount)) {
        return section == date ? widest().date : widest().amount;
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case date:
            return QStringLiteral("Date");
        case payee:
            return QStringLiteral("Payee");
        case amount:
            return QStringLiteral("Amount");
        default:
            // The tick column has an empty header.
            return QString();
        }
    }
    if (role == Qt::TextAlignmentRole && section == amount) {
        return QVariant::fromValue(Qt::AlignTrailing | Qt::AlignVCenter);
    }
    return {};
}

} // namespace tobaru
