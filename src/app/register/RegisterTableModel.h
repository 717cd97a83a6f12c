#pragma once

#include "index/RegisterRow.h"
#include "kit/Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"
#include "register/RegisterQuery.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QUuid>

#include <array>
#include <memory>
#include <vector>

namespace tobaru
{

// The register's table: a thin model over the rows on show, given as positions into the
// account's rows. It formats only the rows the view asks for and keeps what it made until
// those rows change. A new set of rows is announced with the smallest change that describes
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

    explicit RegisterTableModel(QObject* parent = nullptr);
    ~RegisterTableModel() override;

    // What the texts depend on: the locale, the library's currency, the calendar and now
    // (later dates are drawn fainter). Changing any of them redraws every row.
    void setPresentation(
        const Formatting& formatting, const QString& currencyCode, const Calendar& calendar, Instant now);
    // Liability accounts head the amount columns "Charge" and "Payment".
    void setLiability(bool liability);

    // Shows rows()[p] for each p of `positions`, in that order.
    void show(std::shared_ptr<const std::vector<RegisterRow>> rows, std::vector<int> positions);

    const RegisterRow& row(int shownRow) const { return (*m_rows)[m_positions[shownRow]]; }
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
    void announceChanged(const std::vector<RegisterRow>& oldRows, const std::vector<int>& oldPositions, int oldFirst,
        int newFirst, int count);

    std::shared_ptr<const std::vector<RegisterRow>> m_rows;
    std::vector<int> m_positions;
    mutable std::vector<std::unique_ptr<Texts>> m_texts;
    mutable qint64 m_formattedRows = 0;
    Formatting m_formatting;
    QString m_currencyCode;
    Calendar m_calendar = Calendar::utc();
    Instant m_now;
    bool m_liability = false;
    std::array<QPixmap, 3> m_badges;
};

} // namespace tobaru
