#pragma once

#include <QStyledItemDelegate>

namespace tobaru
{

// A gain cell: the amount, and beside it in small type the percentage the model gives under
// HoldingsTableModel::gainPercentRole, both in the cell's colour (the selection's text colour on
// a selected row), aligned to the trailing edge. An amount short of room ends in "…", so it
// never reads as a smaller one.
class GainCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int spacing = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tobaru
