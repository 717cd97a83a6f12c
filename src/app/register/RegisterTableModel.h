#pragma once

#include "index/LibraryIndex.h"
#include "index/RegisterRow.h"
#include "kit/Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"
#include "register/RegisterQuery.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QUuid>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace tobaru
{

// The register's table: a thin model over the rows on show, given as positions in the
// account's register of an index. It makes and formats only the rows the view asks for and
// keeps what it made until those rows change. A new set of rows is announced with the smallest change that describes
// it: one range of changed rows, one block inserted or removed (with the rows whose figures
// moved), or a reset; the view keeps its selection across a reset by transaction id.
class RegisterTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The memo under the payee, for the payee column's drawing.
    static constexpr int memoRole = Qt::UserRole;
    // The row's transaction id.
    static constexpr int idRole = Qt::UserRole + 1;
    // The row's cleared state, as an int, for the badge's drawing.
    static constexpr int stateRole = Qt::UserRole + 2;

    explicit RegisterTableModel(QObject* parent = nullptr);
    ~RegisterTableModel() override;

    // What the texts depend on: the locale, the library's currency, the calendar and now
    // (later dates are drawn fainter). Changing any of them redraws every row.
    void setPresentation(
        const Formatting& formatting, const QString& currencyCode, const Calendar& calendar, Instant now);
    // Liability accounts head the amount columns "Charge" and "Payment".
    void setLiability(bool liability);

    // Shows the entries at `positions` of the account's register in `index`, in that order.
    void show(std::shared_ptr<const LibraryIndex> index, const QUuid& accountID, std::vector<int> positions);

    // The transaction id of a shown row.
    const QUuid& id(int shownRow) const { return m_entries[m_positions[shownRow]]->id; }
    // The entry of a shown row, as the index keeps it.
    const Transaction& entry(int shownRow) const { return *m_entries[m_positions[shownRow]]; }
    // A shown row, made the first time it is asked for.
    const RegisterRow& row(int shownRow) const;
    // The shown row of a transaction; -1 when it is not on show.
    int shownRow(const QUuid& transactionID) const;
    // The ids of the rows on show.
    QSet<QUuid> shownIDs() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many rows' texts have been made since the model was created; for measuring.
    qint64 formattedRows() const { return m_formattedRows; }

private:
    struct Texts;
    const Texts& texts(int shownRow) const;
    void forget(int first, int last);
    // The figures of the rows on show whose texts are the widest, and how a change of a few
    // rows moves them.
    struct Extremes;
    class ExtremesUpdate;
    // Announces, among `count` rows from old row oldFirst and new row newFirst (the same
    // entries), those whose entry or running balance changed; every one when `all`. The
    // figures of the changed rows go to `update`.
    void announceChanged(const LibraryIndex& oldIndex, std::span<const Transaction* const> oldEntries,
        const std::vector<int>& oldPositions, int oldFirst, int newFirst, int count, bool all, ExtremesUpdate& update);

    // The widest texts of the date and amount columns, made on the first ask after a change
    // from the extremes, which a pass over every row finds only when a change may have
    // taken one away.
    struct Widest;
    const Widest& widest() const;
    const Extremes& extremes() const;

    std::shared_ptr<const LibraryIndex> m_index;
    QUuid m_accountID;
    std::span<const Transaction* const> m_entries;
    std::vector<int> m_positions;
    mutable std::vector<std::unique_ptr<Texts>> m_texts;
    mutable qint64 m_formattedRows = 0;
    mutable std::unique_ptr<Widest> m_widest;
    mutable std::unique_ptr<Extremes> m_extremes;
    Formatting m_formatting;
    QString m_currencyCode;
    Calendar m_calendar = Calendar::utc();
    Instant m_now;
    bool m_liability = false;
};

} // namespace tobaru
