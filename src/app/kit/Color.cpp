#include "Color.h"

#include "RoleColors.h"

#include <QGuiApplication>

namespace tobaru
{

namespace
{

// How strongly the secondary text shows its colour.
constexpr double secondaryStrength = 0.55;

QColor faded(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QString textKey(QPalette::ColorRole role)
{
    return QStringLiteral("text %1").arg(static_cast<int>(role));
}

void applyTextColor(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    if (!color.isValid()) {
        widget.setPalette(QPalette());
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace

const std::array<QColor, Color::chartPaletteSize>& Color::chartPalette()
{
    static const std::array<QColor, chartPaletteSize> palette {
        blue(), teal(), orange(), pink(), purple(), green(), indigo(), yellow(), mint(), brown(), cyan(), red()};
    return palette;
}

QColor Color::chartColor(qsizetype series)
{
    const qsizetype position = series % chartPaletteSize;
    return chartPalette()[static_cast<std::size_t>(position < 0 ? position + chartPaletteSize : position)];
}

QColor Color::secondary(const QPalette& palette)
{
    return faded(palette, secondaryStrength);
}

QColor Color::tertiary(const QPalette& palette)
{
    return faded(palette, 0.3);
}

QColor Color::quaternary(const QPalette& palette)
{
    return faded(palette, 0.12);
}

QColor Color::separator(const QPalette& palette)
{
    return faded(palette, 0.15);
}

QColor Color::controlEdge(const QPalette& palette)
{
    // The secondary text's strength, made opaque over the window: drawn over what a style
    // painted before, it keeps its contrast.
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor ground = palette.color(QPalette::Active, QPalette::Window);
    const auto mix = [](int top, int bottom) {
        return static_cast<int>(top * secondaryStrength + bottom * (1 - secondaryStrength) + 0.5);
    };
    return {mix(text.red(), ground.red()), mix(text.green(), ground.green()), mix(text.blue(), ground.blue())};
}

QColor Color::secondary()
{
    return secondary(QGuiApplication::palette());
}

QColor Color::separator()
{
    return separator(QGuiApplication::palette());
}

QColor Color::shade(Shade shade, const QPalette& palette)
{
    switch (shade) {
    case Shade::text:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case Shade::secondary:
        return secondary(palette);
    case Shade::tertiary:
        return tertiary(palette);
    case Shade::quaternary:
        return quaternary(palette);
    case Shade::separator:
        return separator(palette);
    }
    return secondary(palette);
}

void Color::setTextColor(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    RoleColors::forget(widget, textKey(role));
    applyTextColor(widget, role, color);
}

void Color::setTextShade(QWidget& widget, QPalette::ColorRole role, Shade shade)
{
    QWidget* target = &widget;
    RoleColors::follow(widget, textKey(role),
        [target, role, shade](const QPalette& base) { applyTextColor(*target, role, Color::shade(shade, base)); });
}

void Color::setDestructive(QWidget& button)
{
    QPalette palette = button.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, red());
    }
    button.setPalette(palette);
}

} // namespace tobaru
