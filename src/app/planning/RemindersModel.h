#pragma once

#include "kit/Formatting.h"
#include "money/Calendar.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QUuid>

namespace tobaru
{

class LibraryIndex;

// The grid of every reminder, sorted by payee: payee, account, frequency, next due date,
// amount, and an "Edit" link. Holds only the texts it shows, made once per change.
class RemindersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { payee, account, frequency, nextDue, amount, edit, columns };

    struct Row {
        QUuid id;
        QStringList texts;
        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit RemindersModel(QObject* parent = nullptr);

    // The rows for the index; the model changes only when they differ.
    static QList<Row> rows(
        const LibraryIndex& index, const Calendar& calendar, const QString& currencyCode, const Formatting& formatting);
    void setRows(const QList<Row>& rows);
    QUuid reminderID(int row) const { return m_rows.value(row).id; }
    // The row of a reminder, or -1.
    int rowOf(const QUuid& reminderID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Row> m_rows;
};

} // namespace tobaru
