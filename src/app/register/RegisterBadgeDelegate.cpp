/*
 * Paints the cleared column's cell. The style draws the cell's background and selection with its
 * icon and text removed, and a 14-pixel badge pixmap is then drawn centred in the cell. Pixmaps
 * are cached in m_pixmaps by state, device pixel ratio and tint, so each combination is rendered
 * once per delegate.
 */
#include "RegisterBadgeDelegate.h"

#include "kit/ClearedBadge.h"
#include "kit/Icons.h"
#include "kit/RowColors.h"
#include "register/RegisterTableModel.h"

#include <QApplication>
#include <QPainter>

namespace tobaru
{

QColor RegisterBadgeDelegate::color(ClearedState state, const QStyleOptionViewItem& option)
{
    return RowColors::foreground(option, ClearedBadge::color(state, option.palette));
}

void RegisterBadgeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Icon, decoration flag and text are cleared so the style draws only the background and
    // selection, and the badge alone shows the state.
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QVariant stateValue = index.data(RegisterTableModel::stateRole);
    // An index with no state value keeps the plain background and gets no badge.
    if (!stateValue.isValid()) {
        return;
    }
    const auto state = static_cast<ClearedState>(stateValue.toInt());
    const QColor tint = color(state, opt);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int size = 14;
    // The ratio is scaled and rounded, so 1.5 gives 150 and a state whose integer value is s keys
    // as s*1000+150. The rgba in the pair keeps a selected row's tint and a normal row's tint as
    // separate pixmaps.
    const QPair<int, QRgb> key(static_cast<int>(state) * 1000 + qRound(ratio * 100), tint.rgba());
    auto found = m_pixmaps.constFind(key);
    if (found == m_pixmaps.cend()) {
        found = m_pixmaps.insert(key, Icons::pixmap(ClearedBadge::symbolName(state), size, tint, ratio));
    }
    const QRect box(0, 0, size, size);
    painter->drawPixmap(QStyle::alignedRect(opt.direction, Qt::AlignCenter, box.size(), opt.rect), *found);
}

} // namespace tobaru
