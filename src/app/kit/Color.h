#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <array>

namespace tobaru
{

// The standard named colours the screens use, the chart palette made from them, and the
// faded text styles (secondary to quaternary) derived from a widget's palette.
class Color
{
public:
    static QColor blue() { return {0, 122, 255}; }
    static QColor teal() { return {48, 176, 199}; }
    static QColor orange() { return {255, 149, 0}; }
    static QColor pink() { return {255, 45, 85}; }
    static QColor purple() { return {175, 82, 222}; }
    static QColor green() { return {52, 199, 89}; }
    static QColor indigo() { return {88, 86, 214}; }
    static QColor yellow() { return {255, 204, 0}; }
    static QColor mint() { return {0, 199, 190}; }
    static QColor brown() { return {162, 132, 94}; }
    static QColor cyan() { return {50, 173, 230}; }
    static QColor red() { return {255, 59, 48}; }

    static constexpr int chartPaletteSize = 12;
    // Blue, teal, orange, pink, purple, green, indigo, yellow, mint, brown, cyan, red.
    static const std::array<QColor, chartPaletteSize>& chartPalette();
    // The colour of the n-th series (from 0), starting again after the twelfth.
    static QColor chartColor(qsizetype series);

    // The palette's text colour (of its active group, so an inactive window draws the same),
    // fainter at each step. Give it a fixed base, never a widget whose colours were set from it.
    static QColor secondary(const QPalette& palette);
    static QColor tertiary(const QPalette& palette);
    static QColor quaternary(const QPalette& palette);
    // Hairlines between and around content.
    static QColor separator(const QPalette& palette);
    // The edge of a control (a check box, a radio button, a segment, a field, a list, a button):
    // opaque, and at least 3:1 against the window, field, row and button colours of either
    // scheme, so an unticked box or an empty field is seen.
    static QColor controlEdge(const QPalette& palette);
    // The mark of a control holding the keyboard: the palette's accent (of its active group),
    // taken toward the text colour as far as it needs to stand plainly apart from the window, a
    // field and a button's face alike, so it shows over whatever it rings.
    static QColor focusMark(const QPalette& palette);
    // The same on the fixed base, the application's palette: for a widget whose own colour is
    // set again on every redraw.
    static QColor secondary();
    static QColor separator();

    // The palette's own text colour and the faded styles above, by name.
    enum class Shade { text, secondary, tertiary, quaternary, separator };
    static QColor shade(Shade shade, const QPalette& palette);

    // Draws a widget's text (role WindowText for labels, Text for fields) in a colour; an
    // invalid colour gives the surrounding style back.
    static void setTextColor(QWidget& widget, QPalette::ColorRole role, const QColor& color);
    // Draws a widget's text role in a shade of the application palette's text, made again
    // whenever that palette changes (see RoleColors).
    static void setTextShade(QWidget& widget, QPalette::ColorRole role, Shade shade);
    // A button that destroys or gives up something reads red while it can be pressed; switched
    // off it keeps the style's disabled text, so it never looks ready to act.
    static void setDestructive(QWidget& button);
};

} // namespace tobaru
