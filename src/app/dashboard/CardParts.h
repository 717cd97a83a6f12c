#pragma once

#include "kit/Color.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QFont;
class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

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

    // The row of a card that holds its window's keyboard: what it shows and where it is.
    struct KeyboardRow {
        QString key;
        qsizetype place = -1;
    };
    // Which of `rows` (a button per row, showing the entry named by the same place in `keys`)
    // holds the window's keyboard, if one does.
    static std::optional<KeyboardRow> keyboardRow(const QList<QWidget*>& rows, const QStringList& keys);
    // Gives the keyboard back after the card made its rows again: to the row of the same entry,
    // else to the one now in its place (the last when there are fewer), else to `fallback`.
    static void giveKeyboardBack(
        const std::optional<KeyboardRow>& was, const QList<QWidget*>& rows, const QStringList& keys, QWidget* fallback);
};

} // namespace tobaru
