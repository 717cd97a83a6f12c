#pragma once

#include "kit/Color.h"

#include <QColor>
#include <QString>

class QFont;
class QFrame;
class QLabel;
class QLayout;
class QPushButton;

namespace tobaru
{

class FittedLabel;

// Small pieces the dashboard's cards share.
class CardParts
{
public:
    CardParts() = delete;

    // A borderless button in the link colour ("See All", "Reports").
    static QPushButton* linkButton(const QString& title);
    // A hairline between rows.
    static QFrame* divider();
    // A centred sentence in the secondary style for a card with nothing to show, at least
    // `minimumHeight` high.
    static QLabel* emptyText(const QString& text, int minimumHeight);
    // A name from the library in a row beside figures: it takes the room the figures leave and
    // ends in "…" when cut, the whole name in its tooltip. An invalid colour keeps the text colour.
    static FittedLabel* name(const QString& text, const QFont& font, const QColor& color = {});
    // The same in a shade of the text colour, kept through a change of scheme.
    static FittedLabel* name(const QString& text, const QFont& font, Color::Shade shade);
    // Deletes every item of a layout and the widgets in it.
    static void clear(QLayout& layout);
};

} // namespace tobaru
