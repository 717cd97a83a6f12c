#include "Color.h"

#include "RoleColors.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tobaru
{

namespace
{

// How strongly the secondary text shows its colour.
constexpr double secondaryStrength = 0.55;
// How far the mark of a control holding the keyboard stands from the faces it lies on.
constexpr double focusMarkContrast = 3.1;

QColor faded(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::Active, QPalette::WindowText);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// `top` over `bottom` at `strength`, opaque.
QColor mixed(const QColor& top, const QColor& bottom, double strength)
{
    const auto mix = [strength](int a, int b) { return static_cast<int>(a * strength + b * (1 - strength) + 0.5); };
    return {mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue())};
}

// A colour's relative luminance, as the web's accessibility guidelines reckon it.
double luminance(const QColor& color)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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
    return mixed(palette.color(QPalette::Active, QPalette::WindowText),
        palette.color(QPalette::Active, QPalette::Window), secondaryStrength);
}

QColor Color::focusMark(const QPalette& palette)
{
    const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    // The faces a mark lies on: the window, a field, and a button's, whose lightest pixels the
    // style paints up to half again as light as the palette's button colour, under a faint white
    // line inside its edge.
    const QColor buttonFace = palette.color(QPalette::Active, QPalette::Button).lighter(150);
    const QColor faces[] = {palette.color(QPalette::Active, QPalette::Window),
        palette.color(QPalette::Active, QPalette::Base), mixed(Qt::white, buttonFace, 30 / 255.0)};
    QColor mark = accent;
    for (int step = 1; step <= 20; ++step) {
        if (std::all_of(std::begin(faces), std::end(faces),
                [&mark](const QColor& face) { return contrast(mark, face) >= focusMarkContrast; })) {
            break;
        }
        mark = mixed(text, accent, step / 20.0);
    }
    return mark;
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
