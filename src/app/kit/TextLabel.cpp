#include "TextLabel.h"

#include "kit/Color.h"
#include "kit/Typography.h"

#include <QLabel>

namespace tobaru
{

QLabel* TextLabel::make(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color.isValid()) {
        Color::setTextColor(*label, QPalette::WindowText, color);
    }
    return label;
}

QLabel* TextLabel::secondary(const QString& text, const QFont& font)
{
    QLabel* label = make(text, font);
    Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    return label;
}

QLabel* TextLabel::caption(const QString& text)
{
    return secondary(text, Typography::caption());
}

QLabel* TextLabel::title(const QString& text)
{
    QFont font = Typography::title2();
    font.setWeight(QFont::DemiBold);
    return make(text, font);
}

} // namespace tobaru
