#include "CardParts.h"

#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/FocusRules.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace tobaru
{

QPushButton* CardParts::linkButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Typography::callout());
    // The fixed link colour, whatever the button's own state.
    Color::setTextColor(*button, QPalette::ButtonText, Color::blue());
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; }"));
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
    if (color.isValid()) {
        Color::setTextColor(*label, QPalette::WindowText, color);
    }
    // Any width will do: the figures beside it are laid out first.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

FittedLabel* CardParts::name(const QString& text, const QFont& font, Color::Shade shade)
{
    FittedLabel* label = name(text, font);
    Color::setTextShade(*label, QPalette::WindowText, shade);
    return label;
}

void CardParts::clear(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            delete widget;
        } else if (QLayout* inner = item->layout()) {
            clear(*inner);
        }
        delete item;
    }
}

std::optional<CardParts::KeyboardRow> CardParts::keyboardRow(const QList<QWidget*>& rows, const QStringList& keys)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The window's own focus widget: a sheet over the window holds the application's focus.
        if (rows[i] && rows[i] == rows[i]->window()->focusWidget()) {
            return KeyboardRow {keys.value(i), i};
        }
    }
    return std::nullopt;
}

void CardParts::giveKeyboardBack(
    const std::optional<KeyboardRow>& was, const QList<QWidget*>& rows, const QStringList& keys, QWidget* fallback)
{
    if (!was) {
        return;
    }
    qsizetype at = keys.indexOf(was->key);
    if (at < 0) {
        at = std::min(was->place, rows.size() - 1);
    }
    // A row that takes no keys (an entry that can't be recorded) gives way to the next that does.
    for (qsizetype i = std::max<qsizetype>(at, 0); at >= 0 && i < rows.size(); ++i) {
        if (rows[i]->isEnabled()) {
            FocusRules::giveFocus(rows[i]);
            return;
        }
    }
    if (fallback && fallback->isEnabled()) {
        FocusRules::giveFocus(fallback);
    }
}

} // namespace tobaru
