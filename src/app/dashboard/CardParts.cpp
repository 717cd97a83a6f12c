/*
 * Factory functions for widgets the dashboard's cards share, each returning a new widget with no
 * parent that the caller places in a layout, which then owns it. clear empties a layout the cards
 * rebuild, deleting its widgets and nested layouts.
 */
#include "CardParts.h"

#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace tobaru
{

QPushButton* CardParts::linkButton(const QString& title)
{
    // Created without a parent; the card that adds it to its header becomes the owner.
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Typography::callout());
    // The fixed link colour, whatever the button's own state.
    Color::setTextColor(*button, QPalette::ButtonText, Color::blue());
    // Room for the focus ring round the whole button, clear of the letters.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 3px 4px; }"));
    return button;
}

QFrame* CardParts::divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    Color::setTextShade(*line, QPalette::WindowText, Color::Shade::separator);
    return line;
}

QLabel* CardParts::emptyText(const QString& text, int minimumHeight)
{
    QLabel* label = TextLabel::secondary(text, Typography::body());
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(minimumHeight);
    return label;
}

FittedLabel* CardParts::name(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new FittedLabel({text});
    label->setFont(font);
    // The default QColor is invalid, so calls that pass no colour leave the palette's text colour
    // alone.
    if (color.isValid()) {
        Color::setTextColor(*label, QPalette::WindowText, color);
    }
    // Any width will do: the figures beside it are laid out first.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

FittedLabel* CardParts::name(const QString& text, const QFont& font, Color::Shade shade)
{
    // Built with no colour first, then given the shade, so both overloads share the size policy
    // and font set-up.
    FittedLabel* label = name(text, font);
    Color::setTextShade(*label, QPalette::WindowText, shade);
    return label;
}

void CardParts::clear(QLayout& layout)
{
    // takeAt(0) is repeated until it returns null, so every item goes, including spacers and
    // stretches.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            delete widget;
        } else if (QLayout* inner = item->layout()) {
            // A nested layout is emptied first; the delete below then removes the layout itself,
            // since its item is the layout.
            clear(*inner);
        }
        delete item;
    }
}

} // namespace tobaru
