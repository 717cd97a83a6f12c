/*
 * Paints a gain cell in two passes: the style first draws the item's background, selection and
 * focus with the text removed, then the delegate draws the percentage flush to the trailing edge
 * and the amount, elided, in the room left before it. sizeHint widens the base hint by the same
 * percentage width plus spacing, so a column sized to its contents leaves the amount whole.
 */
#include "GainCellDelegate.h"

#include "HoldingsTableModel.h"
#include "kit/RowColors.h"
#include "kit/Typography.h"

#include <QApplication>
#include <QPainter>

namespace tobaru
{

namespace
{

// One font serves both painting and measuring, so the width reserved for the percentage matches
// what is drawn.
QFont percentFont()
{
    return Typography::withMonospacedDigits(Typography::caption());
}

} // namespace

void GainCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QString amount = background.text;
    // Clearing the text keeps the style from drawing the amount itself; the style pass draws only
    // background, selection and focus.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    // Green or red on a plain row; on the selection, its own text colour, which stays readable.
    const QVariant colour = index.data(Qt::ForegroundRole);
    const QColor pen
        = colour.isValid() ? RowColors::foreground(background, colour.value<QColor>()) : RowColors::text(background);
    const QString percent = index.data(HoldingsTableModel::gainPercentRole).toString();
    // The 4 pixels taken off the right edge keep the percentage from touching the cell's border.
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &background, widget).adjusted(0, 0, -4, 0);

    painter->save();
    painter->setPen(pen);
    int trailing = area.right();
    if (!percent.isEmpty()) {
        painter->setFont(percentFont());
        // The percentage is measured and drawn flush right first, then the amount's right edge
        // moves left by its width plus spacing; for example, right edge 200 and width 30 give the
        // percentage pixels 171 to 200, and the amount ends at 164.
        const int width = QFontMetrics(percentFont()).horizontalAdvance(percent);
        painter->drawText(
            QRect(trailing - width + 1, area.top(), width, area.height()), Qt::AlignRight | Qt::AlignVCenter, percent);
        trailing -= width + spacing;
    }
    painter->setFont(background.font);
    // The amount's rectangle and its elision width are the same, so the text never spills under
    // the percentage.
    painter->drawText(QRect(area.left(), area.top(), trailing - area.left() + 1, area.height()),
        Qt::AlignRight | Qt::AlignVCenter,
        QFontMetrics(background.font).elidedText(amount, Qt::ElideRight, trailing - area.left() + 1));
    // Restoring undoes the pen and font changes, so the painter goes back to the view as it came.
    painter->restore();
}

QSize GainCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString percent = index.data(HoldingsTableModel::gainPercentRole).toString();
    if (!percent.isEmpty()) {
        // The percentage is added in the caption font, the same one paint uses, so the hint and
        // the drawing agree.
        size.rwidth() += QFontMetrics(percentFont()).horizontalAdvance(percent) + spacing;
    }
    return size;
}

} // namespace tobaru
