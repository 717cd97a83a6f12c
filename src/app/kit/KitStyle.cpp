#include "KitStyle.h"

#include "kit/Color.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QStyleOptionTab>
#include <QTextEdit>

namespace tobaru
{

namespace
{

// A default button that can be pressed: a switched-off one is drawn as any other, since Return
// does nothing to it, a flat one stays a link, and one that opens a menu keeps Fusion's arrow.
bool isProminent(const QStyleOptionButton& button)
{
    constexpr auto plain = QStyleOptionButton::Flat | QStyleOptionButton::HasMenu;
    return (button.features & QStyleOptionButton::DefaultButton) && !(button.features & plain)
        && (button.state & QStyle::State_Enabled);
}

bool hasKeyboardFocus(const QStyleOption& option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// The accent of the active group, so a default button reads the same in a window behind a sheet.
QColor accent(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor onAccent(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::HighlightedText);
}

void drawProminentBevel(const QStyleOptionButton& button, QPainter& painter)
{
    QColor fill = accent(button.palette);
    if (button.state & (QStyle::State_Sunken | QStyle::State_On)) {
        fill = fill.darker(120);
    } else if (button.state & QStyle::State_MouseOver) {
        fill = fill.lighter(108);
    }
    // The frame Fusion gives a button, one pixel in from the top.
    const QRectF frame = QRectF(button.rect).adjusted(0.5, 1.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(125), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 3, 3);
    if (hasKeyboardFocus(button)) {
        painter.setPen(QPen(onAccent(button.palette), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(2.25, 2.25, -2.25, -2.25), 2, 2);
    }
    painter.restore();
}

// The edge of a check box or radio button: the accent with the keyboard focus, else the kit's
// control edge.
QColor indicatorEdge(const QStyleOption& option)
{
    return hasKeyboardFocus(option) ? accent(option.palette) : Color::controlEdge(option.palette);
}

// Draws the edge again over Fusion's, along the same line: its square one pixel in from the
// bottom right, or its circle about the centre one pixel down and right.
void drawIndicatorEdge(QStyle::PrimitiveElement element, const QStyleOption& option, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(indicatorEdge(option), 1));
    painter.setBrush(Qt::NoBrush);
    const QRect rect = option.rect;
    if (element == QStyle::PE_IndicatorCheckBox) {
        painter.translate(0.5, 0.5);
        painter.drawRect(QRectF(rect).adjusted(0, 0, -1, -1));
    } else {
        const QPointF centre = rect.center() + QPoint(1, 1);
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        QPainterPath circle;
        circle.addEllipse(centre, radius, radius);
        painter.drawPath(circle);
    }
    painter.restore();
}

// The line Fusion draws a field's or a button's rounded edge along, half a pixel in from the
// rectangle so that it covers whole pixels.
QRectF edgeLine(const QRect& rect)
{
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

// The mark of a control holding the keyboard: a ring in the kit's focus mark (the accent, made
// to show over any face), two pixels wide inside `rect` so it stays solid. Fusion's own focus box is pale, and its ring
// on a field or a button is a lighter blue hardly apart from the edge it replaces.
void drawFocusRing(QPainter& painter, const QRect& rect, const QPalette& palette, qreal radius = 3)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Color::focusMark(palette), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

// Draws a control's edge again over Fusion's, in the kit's control edge, or, while the control
// shows the focus, the focus ring over the edge and the pixel inside it, so the mark stands apart
// from the resting edge and not just in hue. With no radius, square.
void drawControlEdge(QPainter& painter, const QRect& rect, const QPalette& palette, qreal radius, bool focused)
{
    if (focused) {
        drawFocusRing(painter, rect, palette, radius);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Color::controlEdge(palette), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(edgeLine(rect), radius, radius);
    painter.restore();
}

// A button Fusion draws with its own edge: not one it rings with the accent (a default button,
// or one with the keyboard focus) and not a flat one at rest, which has none.
bool takesButtonEdge(const QStyleOption& option)
{
    if (hasKeyboardFocus(option)) {
        return false;
    }
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option)) {
        const bool isDefault
            = (button->features & QStyleOptionButton::DefaultButton) && (button->state & QStyle::State_Enabled);
        const bool down = button->state & (QStyle::State_Sunken | QStyle::State_On);
        const bool flat = (button->features & QStyleOptionButton::Flat) && !down;
        return !isDefault && !flat;
    }
    return true;
}

// A text area the user types into (a memo): its frame is the edge of a field, where a list's or
// a read-only text's frame stays a hairline around content.
bool editsText(const QWidget* widget)
{
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    return false;
}

} // namespace

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void KitStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element == CE_TabBarTabLabel && tab && hasKeyboardFocus(*tab) && painter) {
        // Fusion boxes the label itself, bypassing the focus mark above.
        QStyleOptionTab unmarked(*tab);
        unmarked.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &unmarked, painter, widget);
        drawFocusRing(*painter, tab->rect.adjusted(2, 2, -2, -2), tab->palette);
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || !isProminent(*button)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (element == CE_PushButtonBevel) {
        drawProminentBevel(*button, *painter);
        return;
    }
    if (element == CE_PushButtonLabel) {
        QStyleOptionButton label(*button);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            label.palette.setColor(group, QPalette::ButtonText, onAccent(button->palette));
        }
        // A symbol follows the text: drawn as on a selection, in the same contrasting colour.
        if (!button->icon.isNull()) {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            label.icon = QIcon(button->icon.pixmap(button->iconSize, ratio, QIcon::Selected));
        }
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void KitStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // A list's or table's current item keeps Fusion's box: the chosen row's fill marks it.
    if (element == PE_FrameFocusRect && option && painter && !(option->state & State_Item)) {
        if (option->state & State_KeyboardFocusChange) {
            // Round a whole button: a style sheet hands over the rectangle of its text alone, and
            // a ring there would cross the first and last letters.
            const bool button = qobject_cast<const QAbstractButton*>(widget);
            drawFocusRing(*painter, button ? widget->rect() : option->rect, option->palette);
        }
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!option || !painter) {
        return;
    }
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
        drawIndicatorEdge(element, *option, *painter);
        break;
    case PE_FrameLineEdit:
        drawControlEdge(*painter, option->rect, option->palette, 2, option->state & State_HasFocus);
        break;
    case PE_PanelButtonCommand:
        if (takesButtonEdge(*option) || hasKeyboardFocus(*option)) {
            drawControlEdge(*painter, option->rect, option->palette, 2, hasKeyboardFocus(*option));
        }
        break;
    case PE_Frame:
        if (editsText(widget)) {
            drawControlEdge(*painter, option->rect, option->palette, 0, option->state & State_HasFocus);
        }
        break;
    default:
        break;
    }
}

void KitStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control == CC_ComboBox && combo && !combo->editable && hasKeyboardFocus(*combo) && painter) {
        // The ring goes round the whole picker, where Fusion would box its text alone.
        QStyleOptionComboBox unmarked(*combo);
        unmarked.state &= ~State_KeyboardFocusChange;
        QProxyStyle::drawComplexControl(control, &unmarked, painter, widget);
        drawFocusRing(*painter, combo->rect, combo->palette);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* spinBox = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    // Fusion draws a spin box's frame itself, a pixel in from its top and bottom.
    if (control == CC_SpinBox && spinBox && spinBox->frame && painter) {
        drawControlEdge(
            *painter, spinBox->rect.adjusted(0, 1, 0, -1), spinBox->palette, 2, spinBox->state & State_HasFocus);
    }
}

} // namespace tobaru
