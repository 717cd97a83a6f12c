#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFontMetrics;
class QLabel;

namespace tobaru
{

// Labels for text that may have come from outside, so never read as rich text: plain, in a
// text style, optionally in a colour of its own.
class TextLabel
{
public:
    TextLabel() = delete;

    // An invalid colour keeps the surrounding text colour.
    static QLabel* make(const QString& text, const QFont& font, const QColor& color = {});
    // In the palette's secondary text colour.
    static QLabel* secondary(const QString& text, const QFont& font);
    // The caption style in the secondary colour (column headers, notes under a figure).
    static QLabel* caption(const QString& text);
    // A screen's title: title 2, semibold.
    static QLabel* title(const QString& text);
    // Wrapped over as many lines as its width needs. Its height at a width is worked out once
    // while its text and font stay: nested layouts ask for it again and again as a screen
    // settles, and each answer would lay the text out anew. A word wider than the label (a long
    // name) is cut with "…" at its width, and the whole text is then in its tooltip.
    static QLabel* wrapping(const QString& text, const QFont& font);

    // A tooltip that shows `text` as written: Qt reads a tooltip that looks like markup as rich
    // text, so a name such as "<b>Rent</b>" would show as formatting. Empty for an empty text.
    static QString toolTip(const QString& text);

    // Lines wrap between words only, so a word wider than a column would be clipped with no sign
    // of it: `text` with each such word cut to `width` with "…".
    static QString fittedWords(const QString& text, const QFontMetrics& metrics, int width);
};

} // namespace tobaru
