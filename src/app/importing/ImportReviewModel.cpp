/*
 * Presents an ImportReview as a five-column table and turns tick edits into review changes. It
 * holds the review by reference and reads every value from it on demand, so reload only resets the
 * view after the review has been updated, and setLibrary must come first when the index or
 * currency changed. A tick edit updates the review and emits tickedChanged so the owner can redraw
 * its counts. Duplicate rows are reported through duplicateRole and their tick box is disabled.
 */
#include "ImportReviewModel.h"

#include "importing/ImportReview.h"
#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/ShortDate.h"

#include <QApplication>
#include <QPalette>

namespace tobaru
{

ImportReviewModel::ImportReviewModel(ImportReview& review, Calendar calendar, QObject* parent)
    : QAbstractTableModel(parent)
    , m_review(review)
    , m_calendar(std::move(calendar))
{
}

void ImportReviewModel::setLibrary(std::shared_ptr<const LibraryIndex> index, QString currencyCode)
{
    m_index = std::move(index);
    m_currencyCode = std::move(currencyCode);
}

void ImportReviewModel::reload()
{
    beginResetModel();
    endResetModel();
}

int ImportReviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(m_review.lineCount());
}

int ImportReviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Column::columns;
}

QString ImportReviewModel::categoryPreview(int row) const
{
    // What the import applies, as the register will name it; a dash when it applies none.
    const std::optional<QUuid>& categoryID = m_review.categoryID(row);
    return categoryID && m_index ? m_index->categoryName(categoryID) : QStringLiteral("—");
}

QVariant ImportReviewModel::data(const QModelIndex& index, int role) const
{
    // Also guards against a row past the line count, such as a stale index around a reset.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    const ImportedTransaction& line = m_review.line(row);
    // Answered for every column, so a delegate on any column can ask.
    if (role == duplicateRole) {
        return m_review.isDuplicate(row);
    }
    switch (index.column()) {
    case tick:
        if (role == Qt::CheckStateRole) {
            // A duplicate always shows unchecked, even when the user's choice is still recorded,
            // since isTicked excludes duplicates.
            return m_review.isTicked(row) ? Qt::Checked : Qt::Unchecked;
        }
        break;
    case date:
        if (role == Qt::DisplayRole) {
            return ShortDate::text(line.date, m_calendar, m_formatting);
        }
        break;
    case payee:
        if (role == Qt::DisplayRole) {
            return line.payee;
        }
        break;
    case category:
        if (role == Qt::DisplayRole) {
            return categoryPreview(row);
        }
        if (role == Qt::ForegroundRole) {
            return Color::secondary(QApplication::palette());
        }
        break;
    case amount:
        if (role == Qt::DisplayRole) {
            return m_formatting.currency(line.amount, m_currencyCode);
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        break;
    default:
        break;
    }
    return {};
}

bool ImportReviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Duplicates are refused here as well as by flags, because the view's Space key toggle calls
    // setData directly.
    if (!index.isValid() || index.column() != tick || role != Qt::CheckStateRole || m_review.isDuplicate(index.row())) {
        return false;
    }
    // Any state but Checked, partial included, unticks the line.
    m_review.setIncluded(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit tickedChanged();
    return true;
}

Qt::ItemFlags ImportReviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Every cell is selectable, so the keyboard's row shows as a chosen row.
    if (index.column() == tick) {
        // A duplicate's box stays checkable but not enabled, so it shows greyed and ignores
        // clicks.
        return m_review.isDuplicate(index.row()) ? Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                                 : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ImportReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tick column falls to the default case and gets an empty header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case date:
        return QStringLiteral("Date");
    case payee:
        return QStringLiteral("Payee");
    case category:
        return QStringLiteral("Category");
    case amount:
        return QStringLiteral("Amount");
    default:
        return QString();
    }
}

} // namespace tobaru
