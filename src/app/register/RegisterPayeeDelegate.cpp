/*
 * Paints the payee cell by hand. The style draws the background and selection with the text
 * removed. The payee is then drawn elided in the row's text colour, followed by the memo from
 * memoRole in the secondary colour. The painter is saved and restored around the text drawing.
 */
#include "RegisterPayeeDelegate.h"

#include "kit/Color.h"
#include "kit/RowColors.h"
#include "register/RegisterTableModel.h"

#include <QApplication>
#include <QPainter>

namespace tobaru
{

void RegisterPayeeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The payee is read from the display text before it is cleared, so the style's own text
    // drawing cannot overlap the text drawn here.
    const QString payee = opt.text;
    const QString memo = index.data(RegisterTableModel::memoRole).toString();
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The style's text rectangle, inset 2 pixels on each side.
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
    const QColor text = RowColors::text(opt);
    const QFontMetrics metrics(opt.font);
    const QString shownPayee = metrics.elidedText(payee, Qt::ElideRight, area.width());
    const int payeeWidth = metrics.horizontalAdvance(shownPayee);

    painter->save();
    painter->setFont(opt.font);
    painter->setPen(text);
    painter->drawText(area, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownPayee);
    // The memo starts 6 pixels after the payee's drawn width. In a 200-pixel area, a 150-pixel
    // payee leaves 44 pixels for the memo; a payee elided to the full width leaves none, so the
    // memo is skipped.
    const int memoLeft = payeeWidth + 6;
    if (!memo.isEmpty() && memoLeft < area.width()) {
        QRect memoArea = area.adjusted(memoLeft, 0, 0, 0);
        painter->setPen(RowColors::foreground(opt, Color::secondary(opt.palette)));
        // One line: line breaks in a memo show as spaces.
        QString line = memo;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        painter->drawText(memoArea, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(line, Qt::ElideRight, memoArea.width()));
    }
    painter->restore();
}

} // namespace tobaru
