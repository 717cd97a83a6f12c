#include "GateCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Room around the card for the shadow: it reaches out by its blur, shifted down.
constexpr QMargins shadowRoom(GateCard::shadowBlur, GateCard::shadowBlur - GateCard::shadowOffset, GateCard::shadowBlur,
    GateCard::shadowBlur + GateCard::shadowOffset);

// Black at 15 % under the card, fading out over the blur. The shadow is painted rather than left
// to a graphics effect: the window fades the whole gate with one, and Qt can't nest them.
void paintShadow(QPainter& painter, const QRectF& card)
{
    constexpr int layers = 10;
    constexpr int totalAlpha = 38;
    for (int layer = layers; layer >= 1; --layer) {
        const qreal spread = qreal(GateCard::shadowBlur) * layer / layers - GateCard::shadowBlur / 2.0;
        QPainterPath path;
        const QRectF shape = card.translated(0, GateCard::shadowOffset).adjusted(-spread, -spread, spread, spread);
        const qreal radius = std::max<qreal>(0, GateCard::cornerRadius + spread);
        path.addRoundedRect(shape, radius, radius);
        painter.fillPath(path, QColor(0, 0, 0, totalAlpha / layers));
    }
}

} // namespace

GateCard::GateCard(int cardWidth, int padding, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setFixedWidth(cardWidth + shadowRoom.left() + shadowRoom.right());
    m_column->setContentsMargins(shadowRoom + QMargins(padding, padding, padding, padding));
    m_column->setSpacing(spacing);
}

void GateCard::paintVeil(QWidget& cover)
{
    QPainter painter(&cover);
    QColor veil = cover.palette().color(QPalette::Window);
    veil.setAlphaF(0.6f);
    painter.fillRect(cover.rect(), veil);
}

QRect GateCard::cardRect() const
{
    return rect().marginsRemoved(shadowRoom);
}

void GateCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    paintShadow(painter, card);
    QPainterPath path;
    path.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(path, palette().color(QPalette::Window));
}

} // namespace tobaru
