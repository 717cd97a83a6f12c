#pragma once

#include "kit/Formatting.h"
#include "money/Calendar.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>

namespace tobaru
{

class Reconciliation;

// The listed rows of a reconciliation: a tick box, the date, the payee and the amount. Ticking
// a row changes the reconciliation and signals only that row.
class ReconcileTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { tick, date, payee, amount, columnCount_ };

    ReconcileTableModel(Reconciliation& reconciliation, const Calendar& calendar, QObject* parent = nullptr);

    void setCurrencyCode(const QString& code);
    // The rows were listed again.
    void relisted();
    // Ticks a row, or unticks a ticked one.
    void toggle(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void ticksChanged();

private:
    // The widest texts of the date and amount columns, for the table's widths: found on the
    // first ask after the rows are listed, so a tick never measures the rows.
    struct Widest {
        QStringList date;
        QStringList amount;
    };
    const Widest& widest() const;

    Reconciliation& m_reconciliation;
    Calendar m_calendar;
    Formatting m_formatting;
    QString m_currencyCode = QStringLiteral("CAD");
    mutable std::optional<Widest> m_widest;
};

} // namespace tobaru
