#pragma once

#include "index/Holding.h"
#include "kit/Formatting.h"
#include "kit/TableColumns.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>

namespace tobaru
{

class LibraryIndex;
struct Security;

// Holdings as table rows, in the order given: the portfolio's (with the cost basis and the
// gain's percentage) or one account's. Cells are formatted only when the view asks for them.
class HoldingsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Layout { portfolio, account };
    enum Column { symbol, name, shares, price, marketValue, costBasis, gain };
    // The gain's percentage beside its amount (portfolio layout only).
    static constexpr int gainPercentRole = Qt::UserRole + 1;
    static constexpr int securityIDRole = Qt::UserRole + 2;

    explicit HoldingsTableModel(Layout layout, QObject* parent = nullptr);

    // Keeps the index for the securities' names. Rows whose securities stay the same in the same
    // order are redrawn in place; anything else resets the table.
    void setHoldings(std::shared_ptr<const LibraryIndex> index, QList<Holding> holdings, const QString& currencyCode,
        const Formatting& formatting = {});

    const QList<Holding>& holdings() const { return m_holdings; }
    QUuid securityID(int row) const;
    // -1 when no row shows the security.
    int rowOf(const QUuid& securityID) const;
    Column columnAt(int section) const;
    int sectionOf(Column column) const;
    // How the layout's columns share a table's width: the figures whole, the name taking the rest.
    QList<TableColumns::Column> columnSizing() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Security* security(int row) const;

    Layout m_layout;
    std::shared_ptr<const LibraryIndex> m_index;
    QList<Holding> m_holdings;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
};

} // namespace tobaru
