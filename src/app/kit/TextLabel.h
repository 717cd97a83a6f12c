#pragma once

#include <QColor>
#include <QFont>
#include <QString>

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
    // settles, and each answer would lay the text out anew.
    static QLabel* wrapping(const QString& text, const QFont& font);
};

} // namespace tobaru
