/*
 * Paints a checkable tool button as one segment: a rounded frame filled by its checked and enabled
 * state, a heavier font when chosen, a darker wash while pressed, and a focus ring inset from the
 * edge. fill and textColor read only the Active or Disabled group of the application palette, so
 * the painting ignores whether the window is active.
 */
#include "SegmentButton.h"

#include "kit/Color.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tobaru
{

SegmentButton::SegmentButton(const QString& title, QWidget* parent)
    : QToolButton(parent)
{
    setText(title);
    setCheckable(true);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The segment takes the keyboard both by Tab and by a click.
    setFocusPolicy(Qt::StrongFocus);
}

QColor SegmentButton::fill(bool chosen, bool enabled)
{
    const QPalette palette = QApplication::palette();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    // The others on the field colour: the accent stands 3:1 from it in both schemes, where the
    // dark scheme's button colour is too light for that.
    return palette.color(group, chosen ? QPalette::Highlight : QPalette::Base);
}

QColor SegmentButton::textColor(bool chosen, bool enabled)
{
    const QPalette palette = QApplication::palette();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    return palette.color(group, chosen ? QPalette::HighlightedText : QPalette::ButtonText);
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    const bool chosen = isChecked();
    const bool enabled = isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the antialiased 1-pixel edge on pixel centres, inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Color::controlEdge(QApplication::palette()));
    painter.setBrush(fill(chosen, enabled));
    painter.drawRoundedRect(frame, 3, 3);
    // Only an unchosen segment darkens while pressed: black at alpha 30 of 255 over the area
    // inside the edge.
    if (isDown() && !chosen) {
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0, 0, 0, 30));
    }
    painter.setPen(textColor(chosen, enabled));
    QFont font = this->font();
    if (chosen) {
        font.setWeight(QFont::DemiBold);
    }
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        // The focus ring, inside the segment so neighbours don't cover it.
        QPen ring(
            QApplication::palette().color(QPalette::Active, chosen ? QPalette::HighlightedText : QPalette::Highlight));
        ring.setWidth(2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 2, 2);
    }
}

} // namespace tobaru
