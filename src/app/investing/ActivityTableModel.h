#pragma once

#include "kit/Formatting.h"
#include "model/InvestmentTransaction.h"
#include "model/SharedList.h"
#include "money/Calendar.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <vector>

namespace tobaru
{

class LibraryIndex;
struct Library;

// One investment account's activity as table rows, newest first. Rows point into the
// library's list of entries (shared, not copied); cells are formatted when the view asks.
class ActivityTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { date, action, security, shares, price, commission, cashEffect, columnCount_ };
    static constexpr int entryIDRole = Qt::UserRole + 1;
    // The action's symbol name, for the view's icon.
    static constexpr int symbolNameRole = Qt::UserRole + 2;
    explicit ActivityTableModel(QObject* parent = nullptr);

    // The positions in `library.investmentTransactions` of the account's entries, newest first;
    // entries of one instant keep their library order.
    static std::vector<std::uint32_t> activity(const Library& library, const QUuid& accountID);

    void setActivity(const Library& library, std::shared_ptr<const LibraryIndex> index, const QUuid& accountID,
        const QString& currencyCode, const Calendar& calendar, const Formatting& formatting = {});

    const InvestmentTransaction& entry(int row) const;
    QUuid entryID(int row) const;
    // -1 when no row shows the entry.
    int rowOf(const QUuid& entryID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SharedList<InvestmentTransaction> m_entries;
    std::vector<std::uint32_t> m_rows;
    std::shared_ptr<const LibraryIndex> m_index;
    QString m_currencyCode = QStringLiteral("CAD");
    Calendar m_calendar = Calendar::utc();
    Formatting m_formatting;
};

} // namespace tobaru
