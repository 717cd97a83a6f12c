#include "RowButton.h"

#include "kit/Color.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace tobaru
{

RowButton::RowButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RowButton::addPart(QWidget* part, int stretch, Qt::Alignment alignment)
{
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The parts stand on the card, not on a button face: without this they would take the
    // button's roles and draw every text in the button's colour, dropping the grey captions and
    // the green of deposits set on their own text role.
    part->setBackgroundRole(QPalette::Window);
    m_row->addWidget(part, stretch, alignment);
}

QSize RowButton::sizeHint() const
{
    return m_row->sizeHint();
}

QSize RowButton::minimumSizeHint() const
{
    return m_row->minimumSize();
}

bool RowButton::hasHeightForWidth() const
{
    return m_row->hasHeightForWidth();
}

int RowButton::heightForWidth(int width) const
{
    return m_row->totalHeightForWidth(width);
}

bool RowButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The innermost part under the pointer that has a tooltip, else the row's own. Parts
        // come before what lies in them.
        QString tip = toolTip();
        for (const QWidget* part : findChildren<QWidget*>()) {
            if (part->isVisible() && !part->toolTip().isEmpty()
                && QRect(part->mapTo(this, QPoint(0, 0)), part->size()).contains(help->pos())) {
                tip = part->toolTip();
            }
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void RowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || isDown()) {
        QColor shade = palette().color(QPalette::WindowText);
        shade.setAlphaF(isDown() ? 0.10F : 0.05F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(rect()).adjusted(-2, 0, 2, 0), 6, 6);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void RowButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace tobaru
