#pragma once

#include "kit/Formatting.h"
#include "money/Calendar.h"

#include <QAbstractTableModel>

#include <memory>

namespace tobaru
{

class ImportReview;
class LibraryIndex;

// The review's lines as a table: tick box, date, payee (a duplicate flagged), the category the
// import will assign, and the amount. It formats only the rows the view asks for.
class ImportReviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { tick, date, payee, category, amount, columns };
    // Whether a row's line is already in the account (a bool).
    static constexpr int duplicateRole = Qt::UserRole + 1;

    ImportReviewModel(ImportReview& review, Calendar calendar, QObject* parent = nullptr);

    // The index that names the categories, and the library's currency; call again when they change.
    void setLibrary(std::shared_ptr<const LibraryIndex> index, QString currencyCode);
    // Everything shown may have changed (another account, a changed library).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The category column's text for a row.
    QString categoryPreview(int row) const;

signals:
    // The user ticked or unticked a line.
    void tickedChanged();

private:
    ImportReview& m_review;
    Calendar m_calendar;
    std::shared_ptr<const LibraryIndex> m_index;
    QString m_currencyCode;
    Formatting m_formatting;
};

} // namespace tobaru
