/*
 * Table model of one investment account's activity. setActivity() keeps the library's investment
 * transaction list and a row order made of positions into that list, newest first, together with
 * the index, currency, calendar and formatting used to write the cells. data() writes each column
 * from the entry at a row, and looks up security symbols through the shared index. entryID() and
 * rowOf() map between rows and entry ids, for keeping the selection across resets.
 */
#include "ActivityTableModel.h"

#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "kit/ShortDate.h"
#include "kit/Typography.h"
#include "model/Library.h"

#include <algorithm>

namespace tobaru
{

namespace
{

// Any column outside the known ones gets an empty title.
QString columnTitle(int column)
{
    switch (column) {
    case ActivityTableModel::date:
        return QStringLiteral("Date");
    case ActivityTableModel::action:
        return QStringLiteral("Action");
    case ActivityTableModel::security:
        return QStringLiteral("Security");
    case ActivityTableModel::shares:
        return QStringLiteral("Shares");
    case ActivityTableModel::price:
        return QStringLiteral("Price");
    case ActivityTableModel::commission:
        return QStringLiteral("Commission");
    case ActivityTableModel::cashEffect:
        return QStringLiteral("Cash Effect");
    default:
        return {};
    }
}

// The numeric columns are trailing-aligned, both in their cells and in their headers.
bool isTrailing(int column)
{
    return column == ActivityTableModel::shares || column == ActivityTableModel::price
        || column == ActivityTableModel::commission || column == ActivityTableModel::cashEffect;
}

} // namespace

ActivityTableModel::ActivityTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

std::vector<std::uint32_t> ActivityTableModel::activity(const Library& library, const QUuid& accountID)
{
    std::vector<std::uint32_t> rows;
    const SharedList<InvestmentTransaction>& entries = library.investmentTransactions;
    // Rows are positions in the library's list, not ids, so they are only valid against the same
    // list they were taken from.
    for (std::uint32_t position = 0; position < entries.size(); ++position) {
        if (entries[position].accountID == accountID) {
            rows.push_back(position);
        }
    }
    // Newest first; stable_sort keeps list order among entries of the same date. For example,
    // positions 0 (Jan 5), 2 (Mar 1) and 3 (Jan 5) become 2, 0, 3.
    std::stable_sort(rows.begin(), rows.end(),
        [&entries](std::uint32_t a, std::uint32_t b) { return entries[a].date > entries[b].date; });
    return rows;
}

void ActivityTableModel::setActivity(const Library& library, std::shared_ptr<const LibraryIndex> index,
    const QUuid& accountID, const QString& currencyCode, const Calendar& calendar, const Formatting& formatting)
{
    // The list and the row positions that index into it are replaced together inside one reset, so
    // views never read rows against a different list.
    beginResetModel();
    m_entries = library.investmentTransactions;
    m_rows = activity(library, accountID);
    m_index = std::move(index);
    m_currencyCode = currencyCode;
    m_calendar = calendar;
    m_formatting = formatting;
    endResetModel();
}

const InvestmentTransaction& ActivityTableModel::entry(int row) const
{
    // at() throws for a row outside the order, so callers check the row first.
    return m_entries[m_rows.at(static_cast<std::size_t>(row))];
}

QUuid ActivityTableModel::entryID(int row) const
{
    // A row outside the model gives a null id, not an exception.
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() ? entry(row).id : QUuid();
}

// Linear search through the current order; -1 when the entry is not in this account's activity.
int ActivityTableModel::rowOf(const QUuid& entryID) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_entries[m_rows[row]].id == entryID) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int ActivityTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ActivityTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ActivityTableModel::data(const QModelIndex& index, int role) const
{
    // The row check comes first, so entry() below never receives an out-of-range row.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_rows.size()) {
        return {};
    }
    const InvestmentTransaction& e = entry(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case date:
            return ShortDate::text(e.date, m_calendar, m_formatting);
        case action:
            return title(e.action);
        case security: {
            const QHash<QUuid, Security>& securities = m_index->securities();
            // An entry without a security, or whose security the index no longer holds, shows a
            // dash.
            const auto found = e.securityID ? securities.constFind(*e.securityID) : securities.cend();
            return found == securities.cend() ? QStringLiteral("—") : found->symbol;
        }
        case shares:
            // Shares and price are blank for actions that don't use shares; shares show up to four
            // decimals.
            return usesShares(e.action) ? m_formatting.number(e.shares, 0, 4) : QString();
        case price:
            return usesShares(e.action) ? MoneyText::formatted(e.price, false, m_currencyCode, m_formatting)
                                        : QString();
        case commission:
            // A commission of zero shows as blank.
            return e.commission > Decimal() ? MoneyText::formatted(e.commission, false, m_currencyCode, m_formatting)
                                            : QString();
        case cashEffect:
            return MoneyText::formatted(e.cashEffect(), true, m_currencyCode, m_formatting);
        default:
            return {};
        }
    case Qt::DecorationRole:
        return column == action ? QVariant(Icons::icon(symbolName(e.action))) : QVariant();
    case symbolNameRole:
        return column == action ? symbolName(e.action) : QString();
    case entryIDRole:
        return e.id;
    // Red marks a negative cash effect and, for actions that use shares, a negative price;
    // everything else keeps the default color.
    case Qt::ForegroundRole:
        if (column == cashEffect) {
            return e.cashEffect().isNegative() ? QVariant(Color::red()) : QVariant();
        }
        if (column == price && usesShares(e.action)) {
            return e.price.isNegative() ? QVariant(Color::red()) : QVariant();
        }
        return {};
    case Qt::FontRole:
        // Monospaced digits everywhere except the action and security columns, which hold words.
        return column == action || column == security ? QVariant()
                                                      : QVariant(Typography::withMonospacedDigits(Typography::body()));
    case Qt::TextAlignmentRole:
        return isTrailing(column) ? int(Qt::AlignTrailing | Qt::AlignVCenter)
                                  : int(Qt::AlignLeading | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ActivityTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return columnTitle(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return isTrailing(section) ? int(Qt::AlignTrailing | Qt::AlignVCenter)
                                   : int(Qt::AlignLeading | Qt::AlignVCenter);
    }
    return {};
}

} // namespace tobaru
