/*
 * Paints a progress ring: a full track in the faint quaternary text colour, then an arc in the
 * tint covering the value's fraction clockwise from twelve o'clock, with the label centred over
 * both. The setters repaint only when something changes, and the widget is fixed at its 80-pixel
 * size hint.
 */
#include "CircularGauge.h"

#include "Color.h"
#include "Formatting.h"
#include "Typography.h"

#include <QPainter>

namespace tobaru
{

CircularGauge::CircularGauge(QWidget* parent)
    : QWidget(parent)
    , m_tint(palette().color(QPalette::Active, QPalette::Highlight))
{
    setFixedSize(sizeHint());
}

void CircularGauge::setValue(double value)
{
    value = Formatting::clampedFraction(value, 0, 1);
    if (value != m_value) {
        m_value = value;
        update();
    }
}

void CircularGauge::setLabel(const QString& label)
{
    if (label != m_label) {
        m_label = label;
        update();
    }
}

void CircularGauge::setTint(const QColor& tint)
{
    if (tint != m_tint) {
        m_tint = tint;
        update();
    }
}

void CircularGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line is a tenth of the width, 8 pixels at 80, and the ring is inset by a whole line so
    // the round caps stay inside the widget.
    const qreal line = width() / 10.0;
    const QRectF ring = QRectF(rect()).adjusted(line, line, -line, -line);
    QPen track(Color::quaternary(palette()), line, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(track);
    painter.drawArc(ring, 0, 360 * 16);
    if (m_value > 0) {
        QPen fill(m_tint, line, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(fill);
        // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock, so 90 *
        // 16 starts at the top and a negative span runs clockwise: a value of 0.25 spans -1440, a
        // quarter turn.
        painter.drawArc(ring, 90 * 16, -int(m_value * 360 * 16));
    }
    QFont font = Typography::callout();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

} // namespace tobaru
