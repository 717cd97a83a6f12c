/*
 * Shows a list of holdings as table rows in one of two column layouts, mapping each view section
 * to a logical Column through a fixed array per layout. setHoldings takes the index, holdings,
 * currency and formatting together; data then looks up symbols and names in the index's securities
 * and formats figures on each request, so nothing is cached per cell. When a refresh brings the
 * same securities in the same order, every cell is reported changed instead of the model being
 * reset, which lets a view keep its selection and scroll position. GainCellDelegate reads
 * gainPercentRole from this model, which answers it only in the portfolio layout.
 */
#include "HoldingsTableModel.h"

#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace tobaru
{

namespace
{

// Array order is the left-to-right section order; the account layout lacks the cost basis, so its
// gain sits one section earlier.
constexpr std::array<HoldingsTableModel::Column, 7> portfolioColumns
    = {HoldingsTableModel::symbol, HoldingsTableModel::name, HoldingsTableModel::shares, HoldingsTableModel::price,
        HoldingsTableModel::marketValue, HoldingsTableModel::costBasis, HoldingsTableModel::gain};
constexpr std::array<HoldingsTableModel::Column, 6> accountColumns
    = {HoldingsTableModel::symbol, HoldingsTableModel::name, HoldingsTableModel::shares, HoldingsTableModel::price,
        HoldingsTableModel::marketValue, HoldingsTableModel::gain};

QString columnTitle(HoldingsTableModel::Column column)
{
    switch (column) {
    case HoldingsTableModel::symbol:
        return QStringLiteral("Symbol");
    case HoldingsTableModel::name:
        return QStringLiteral("Name");
    case HoldingsTableModel::shares:
        return QStringLiteral("Shares");
    case HoldingsTableModel::price:
        return QStringLiteral("Price");
    case HoldingsTableModel::marketValue:
        return QStringLiteral("Market Value");
    case HoldingsTableModel::costBasis:
        return QStringLiteral("Cost Basis");
    case HoldingsTableModel::gain:
        return QStringLiteral("Gain");
    }
    // Reached only for a value outside the enum.
    return {};
}

bool sameSecurities(const QList<Holding>& a, const QList<Holding>& b)
{
    // Ids are compared position by position; lists of different lengths are unequal, while two
    // empty lists are equal, so an empty list set on an empty model counts as in place.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const Holding& x, const Holding& y) { return x.securityID == y.securityID; });
}

} // namespace

HoldingsTableModel::HoldingsTableModel(Layout layout, QObject* parent)
    : QAbstractTableModel(parent)
    , m_layout(layout)
{
}

void HoldingsTableModel::setHoldings(std::shared_ptr<const LibraryIndex> index, QList<Holding> holdings,
    const QString& currencyCode, const Formatting& formatting)
{
    // The choice is made against the rows the view currently shows, before m_holdings is replaced.
    const bool inPlace = sameSecurities(m_holdings, holdings);
    if (!inPlace) {
        // The reset begins before any state changes, so a view never reads the new rows under the
        // old row count.
        beginResetModel();
    }
    m_index = std::move(index);
    m_holdings = std::move(holdings);
    m_currencyCode = currencyCode;
    m_formatting = formatting;
    if (!inPlace) {
        endResetModel();
    } else if (!m_holdings.isEmpty()) {
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    }
}

QUuid HoldingsTableModel::securityID(int row) const
{
    // Out-of-range rows, such as -1 from an empty selection, give a null id.
    return row >= 0 && row < m_holdings.size() ? m_holdings[row].securityID : QUuid();
}

int HoldingsTableModel::rowOf(const QUuid& securityID) const
{
    // A linear search; if a security appeared in two rows, the first row wins.
    for (int row = 0; row < m_holdings.size(); ++row) {
        if (m_holdings[row].securityID == securityID) {
            return row;
        }
    }
    return -1;
}

HoldingsTableModel::Column HoldingsTableModel::columnAt(int section) const
{
    // at() throws std::out_of_range for a section past the layout's last; a negative section
    // converts to a huge size_t and throws too.
    const auto at = static_cast<std::size_t>(section);
    return m_layout == Layout::portfolio ? portfolioColumns.at(at) : accountColumns.at(at);
}

int HoldingsTableModel::sectionOf(Column column) const
{
    // Gives -1 for costBasis in the account layout, which has no such section.
    for (int section = 0; section < columnCount(); ++section) {
        if (columnAt(section) == column) {
            return section;
        }
    }
    return -1;
}

QList<TableColumns::Column> HoldingsTableModel::columnSizing() const
{
    QList<TableColumns::Column> columns;
    // The symbol gets a text column sized between 60 and 70, the name a wider one between 100 and
    // 160 and the only set flag, and every other column is a figure.
    for (int section = 0; section < columnCount(); ++section) {
        switch (columnAt(section)) {
        case symbol:
            columns.append(TableColumns::text(section, 60, 70));
            break;
        case name:
            columns.append(TableColumns::text(section, 100, 160, true));
            break;
        default:
            columns.append(TableColumns::figure(section));
            break;
        }
    }
    return columns;
}

int HoldingsTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_holdings.size());
}

int HoldingsTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(m_layout == Layout::portfolio ? portfolioColumns.size() : accountColumns.size());
}

const Security* HoldingsTableModel::security(int row) const
{
    // Null when no index has been set yet or the security is missing from it, so the symbol and
    // name show empty. The row is not bounds-checked here; callers pass a row already checked in
    // data.
    if (!m_index) {
        return nullptr;
    }
    const QHash<QUuid, Security>& securities = m_index->securities();
    const auto found = securities.constFind(m_holdings[row].securityID);
    return found == securities.cend() ? nullptr : &*found;
}

QVariant HoldingsTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects rows past the end, which a view may still ask about while a change is being
    // reported.
    if (!index.isValid() || index.row() >= m_holdings.size()) {
        return {};
    }
    const Holding& holding = m_holdings[index.row()];
    const Column column = columnAt(index.column());
    // Computed once per call for all roles; for example, a market value of 1500 and a cost basis
    // of 1200 give a gain of 300, which the foreground role colours green.
    const Decimal value = holding.marketValue();
    const Decimal rowGain = value - holding.costBasis;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case symbol: {
            const Security* found = security(index.row());
            return found ? found->symbol : QString();
        }
        case name: {
            const Security* found = security(index.row());
            // One line, whatever the name holds.
            return found ? QString(found->name).replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
        }
        case shares:
            return m_formatting.number(holding.shares, 0, 4);
        case price:
            return MoneyText::formatted(holding.price, false, m_currencyCode, m_formatting);
        case marketValue:
            return MoneyText::formatted(value, false, m_currencyCode, m_formatting);
        case costBasis:
            return MoneyText::formatted(holding.costBasis, false, m_currencyCode, m_formatting);
        case gain:
            return MoneyText::formatted(rowGain, true, m_currencyCode, m_formatting);
        }
        return {};
    case gainPercentRole:
        // The account layout answers nothing here, so its gain cell shows the amount alone.
        if (m_layout == Layout::portfolio && column == gain) {
            // Unlike the portfolio's total, a row without a cost shows 0 %.
            return m_formatting.percent(holding.gainPercent(), 1);
        }
        return {};
    case securityIDRole:
        return holding.securityID;
    case Qt::FontRole:
        // The symbol is semi-bold, the name keeps the view's font, and every figure uses
        // monospaced digits so columns of numbers line up.
        if (column == symbol) {
            QFont font = Typography::body();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return column == name ? QVariant() : QVariant(Typography::withMonospacedDigits(Typography::body()));
    case Qt::ForegroundRole:
        switch (column) {
        case gain:
            // A zero gain is not negative, so it shows green.
            return rowGain.isNegative() ? Color::red() : Color::green();
        case costBasis:
            // The cost basis is dimmed to the palette's secondary colour unless it is negative.
            return holding.costBasis.isNegative() ? Color::red() : Color::secondary(QGuiApplication::palette());
        case price:
            // An invalid variant leaves the view's default text colour.
            return holding.price.isNegative() ? QVariant(Color::red()) : QVariant();
        case marketValue:
            return value.isNegative() ? QVariant(Color::red()) : QVariant();
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        // Leading and trailing follow the layout direction, so text columns start at the reading
        // edge and figures line up at the far edge.
        return column == symbol || column == name ? int(Qt::AlignLeading | Qt::AlignVCenter)
                                                  : int(Qt::AlignTrailing | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (column == name) {
            const Security* found = security(index.row());
            // Tooltips read markup; a name is shown as the text it is.
            return found ? QString(QStringLiteral("<qt>") + found->name.toHtmlEscaped() + QStringLiteral("</qt>"))
                         : QString();
        }
        return {};
    default:
        return {};
    }
}

QVariant HoldingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers within the layout's sections have titles.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return columnTitle(columnAt(section));
    }
    if (role == Qt::TextAlignmentRole) {
        const Column column = columnAt(section);
        return column == symbol || column == name ? int(Qt::AlignLeading | Qt::AlignVCenter)
                                                  : int(Qt::AlignTrailing | Qt::AlignVCenter);
    }
    return {};
}

} // namespace tobaru
