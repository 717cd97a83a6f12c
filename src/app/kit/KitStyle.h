#pragma once

#include <QProxyStyle>

namespace tobaru
{

// Qt's Fusion style with the kit's own marks, for every window of the program. Fusion rings a
// button with the accent colour both when it is the default and when it has the keyboard
// focus, so a window could not tell which button Return presses from which control the keys
// reach. Here the default button is filled with the palette's accent (Highlight) and labelled in
// its contrasting text (HighlightedText); with the keyboard focus it shows a ring inside the
// fill. Fusion edges its controls with a shade of the window hardly darker than the window
// itself, faint in light and nearly invisible in dark; here check boxes, radio buttons, fields
// (line edits, spin boxes, editable lists, memos), lists and buttons take the kit's control edge,
// drawn over Fusion's along the same line, so the sizes stay Fusion's. Every control holding the
// keyboard shows one mark, a solid ring in the accent two pixels wide: over the edge and the
// pixel inside it for a field or a button, where Fusion only tints a one-pixel edge a shade apart
// from the resting one, and round the whole control for one without an edge of its own (a link,
// a row, a tab) and a picker, where Fusion's focus box is pale. Colours are read from the palette
// as each control paints, so a change of scheme while the program runs takes effect at the next
// redraw.
class KitStyle : public QProxyStyle
{
    Q_OBJECT
public:
    KitStyle();

    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;
};

} // namespace tobaru
