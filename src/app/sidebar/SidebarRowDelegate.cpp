/*
 * Paints every sidebar row and sizes it from the row-kind data each item carries. paint hands
 * heading rows to paintHeading. For other rows it draws the style's item panel, then the symbol,
 * then on the trailing edge either the count badge (overview rows) or the balance (account rows),
 * narrowing the free area each time. Last it draws the title, with a caption line under it when
 * there is detail text. Trailing figures are placed before the title, so a name is elided into
 * whatever room they leave.
 */
#include "SidebarRowDelegate.h"

#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/RowColors.h"
#include "kit/Typography.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace tobaru
{

namespace
{

SidebarRowDelegate::RowKind rowKind(const QModelIndex& index)
{
    // A row without rowKindRole data reads as 0, the first enumerator, overview.
    return static_cast<SidebarRowDelegate::RowKind>(index.data(SidebarRowDelegate::rowKindRole).toInt());
}

QFont balanceFont()
{
    return Typography::withMonospacedDigits(Typography::callout());
}

QFont headingFont()
{
    QFont font = Typography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The room a name keeps beside its balance: a few letters and the ellipsis.
int leastNameWidth(const QFont& titleFont)
{
    // Six average-width characters of the title font: at an average of 7 pixels this reserves 42.
    return QFontMetrics(titleFont).averageCharWidth() * 6;
}

// Pixels kept between a trailing figure and the text before it.
constexpr int balanceGap = 8;

} // namespace

QString SidebarRowDelegate::fittedBalance(const QModelIndex& index, const QFont& titleFont, int width)
{
    // The full text comes first and the compact one second, so fitted tries them in that order; an
    // empty compact text is not offered.
    QStringList texts {index.data(trailingTextRole).toString()};
    const QString compact = index.data(trailingCompactTextRole).toString();
    if (!compact.isEmpty()) {
        texts.append(compact);
    }
    // The balance gets the width less the name's reserve and the gap: at 200 pixels with a
    // 42-pixel reserve, 150 remain.
    return FittedLabel::fitted(texts, QFontMetrics(balanceFont()), width - leastNameWidth(titleFont) - balanceGap);
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Width 0 leaves the width to the view; only heights differ by kind, each built from font
    // heights plus fixed padding.
    const int body = QFontMetrics(option.font).height();
    switch (rowKind(index)) {
    case RowKind::heading:
        return {0, QFontMetrics(headingFont()).height() + 18};
    case RowKind::account:
        if (!index.data(detailTextRole).toString().isEmpty()) {
            // A two-line account row: the title line and caption line plus 10 pixels of padding.
            return {0, body + QFontMetrics(Typography::caption()).height() + 10};
        }
        return {0, body + 12};
    case RowKind::overview:
        break;
    }
    return {0, body + 12};
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (rowKind(index) == RowKind::heading) {
        paintHeading(painter, option, index);
        return;
    }
    // A copy, so initStyleOption can fill in the row's data without touching the caller's option.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    // Falls back to the application style when the option names no widget.
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Draws only the panel and selection highlight; the base class's paint is not called, so icon
    // and texts are drawn by hand below.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const bool selected = RowColors::isSelected(opt);
    const QColor text = RowColors::text(opt);
    const bool dimmed = index.data(dimmedRole).toBool();
    // A closed row is secondary only while unselected; selected, it takes the highlight's text
    // colour like any row.
    const QColor label = dimmed && !selected ? Color::secondary(opt.palette) : text;

    painter->save();
    // This outer save pairs with the final restore; the inner save below scopes the opacity to the
    // icon alone.
    QRect area = opt.rect.adjusted(horizontalMargin, 0, -horizontalMargin, 0);

    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    // The icon is centred vertically, one pixel below exact centre.
    const QRect iconRect(area.left(), area.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    // A closed account's whole label, symbol and name, is drawn in the secondary style.
    painter->save();
    if (dimmed && !selected) {
        // An icon has no pen colour, so dimming is applied as opacity scaled by the secondary
        // colour's alpha.
        painter->setOpacity(painter->opacity() * label.alphaF());
    }
    // The symbol takes the row's text colour, as the name does: on the inactive window's pale
    // highlight that is the ordinary text colour, not the white drawn on the active one.
    const bool onActiveHighlight = selected && RowColors::group(opt) == QPalette::Active;
    icon.paint(painter, iconRect, Qt::AlignCenter, onActiveHighlight ? QIcon::Selected : QIcon::Normal);
    painter->restore();
    // The text area starts 9 pixels past the icon.
    area.setLeft(iconRect.right() + 9);

    if (rowKind(index) == RowKind::overview) {
        paintBadge(painter, area, index.data(badgeRole).toInt(), opt);
    } else {
        // Fitted to the area after the icon, the same area the title will share.
        const QString balance = fittedBalance(index, opt.font, area.width());
        const QFont font = balanceFont();
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(balance);
        // Red is dropped on a selected row, which uses the highlight's text colour instead.
        const bool red = index.data(trailingRedRole).toBool() && !selected;
        painter->setFont(font);
        painter->setPen(red ? Color::red() : text);
        painter->drawText(
            QRect(area.right() - width, area.top(), width, area.height()), Qt::AlignRight | Qt::AlignVCenter, balance);
        // The area shrinks by the balance and the gap, and the title is elided into what is left.
        area.setRight(area.right() - width - balanceGap);
    }

    const QString title = index.data(Qt::DisplayRole).toString();
    const QString detail = index.data(detailTextRole).toString();
    const QFontMetrics titleMetrics(opt.font);
    painter->setFont(opt.font);
    painter->setPen(label);
    if (detail.isEmpty()) {
        painter->drawText(
            area, Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(title, Qt::ElideRight, area.width()));
    } else {
        const QFont captionFont = Typography::caption();
        const QFontMetrics captionMetrics(captionFont);
        // Title and caption are stacked as one block centred on the row's middle.
        const int top = area.center().y() - (titleMetrics.height() + captionMetrics.height()) / 2;
        painter->drawText(QRect(area.left(), top, area.width(), titleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(title, Qt::ElideRight, area.width()));
        painter->setFont(captionFont);
        // The caption is secondary only when unselected.
        painter->setPen(selected ? text : Color::secondary(opt.palette));
        painter->drawText(QRect(area.left(), top + titleMetrics.height(), area.width(), captionMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, captionMetrics.elidedText(detail, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

void SidebarRowDelegate::paintHeading(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    // Inset 8 pixels from the top, so the heading sits in the lower part of its taller row.
    const QRect area = option.rect.adjusted(horizontalMargin, 8, -horizontalMargin, 0);
    // A heading is not selectable, so its option carries the disabled colours; it is drawn
    // in the secondary style of enabled text.
    QPalette palette = option.palette;
    palette.setCurrentColorGroup(QPalette::Active);
    const QColor color = Color::secondary(palette);
    painter->setPen(color);
    const QFont totalFont = Typography::withMonospacedDigits(Typography::caption());
    // The total has a single candidate, fitted to the width less the heading font's name reserve
    // and the gap.
    const QString total = FittedLabel::fitted({index.data(trailingTextRole).toString()}, QFontMetrics(totalFont),
        area.width() - leastNameWidth(headingFont()) - balanceGap);
    const int totalWidth = QFontMetrics(totalFont).horizontalAdvance(total);
    painter->setFont(totalFont);
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, total);
    const QFont font = headingFont();
    painter->setFont(font);
    // The title is elided into what the total leaves, so a long group name gives way rather than
    // the total.
    painter->drawText(area.adjusted(0, 0, -totalWidth - balanceGap, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width() - totalWidth - balanceGap));
    painter->restore();
}

void SidebarRowDelegate::paintBadge(QPainter* painter, QRect& area, int count, const QStyleOptionViewItem& option) const
{
    // A count of zero or below draws nothing and leaves the area unchanged.
    if (count <= 0) {
        return;
    }
    const QString text = QString::number(count);
    const QFont font = Typography::withMonospacedDigits(Typography::caption());
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 2;
    // At least as wide as it is high, so one digit gives a circle and more digits a pill, with 6
    // pixels of padding on each side of the text.
    const int width = std::max(height, metrics.horizontalAdvance(text) + 12);
    const QRectF capsule(area.right() - width, area.center().y() - height / 2.0 + 0.5, width, height);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(capsule, height / 2.0, height / 2.0);
    painter->fillPath(path, Color::tertiary(option.palette));
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(capsule, Qt::AlignCenter, text);
    // Narrows the caller's area, passed by reference, to end 8 pixels before the capsule, so the
    // title stops short of the badge.
    area.setRight(static_cast<int>(capsule.left()) - 8);
}

} // namespace tobaru
