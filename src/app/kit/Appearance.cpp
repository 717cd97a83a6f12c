/*
 * Builds the application's palette for a light or dark scheme and installs it along with the kit's
 * style. colorsOf() picks one set of base colors per scheme. palette() writes that set into the
 * Active, Inactive and Disabled groups, varying only text and highlight by group. apply() sets the
 * style, then the palette.
 */
#include "Appearance.h"

#include "kit/Color.h"
#include "kit/KitStyle.h"

#include <QApplication>

namespace tobaru
{

namespace
{

// One scheme's base colors. colorsOf() fills them by position in declaration order, so reordering
// these fields reassigns the colors.
struct Colors {
    QColor window;
    QColor base;
    QColor alternateBase;
    QColor button;
    QColor text;
    QColor disabledText;
    QColor light;
    QColor mid;
    QColor dark;
    QColor tooltip;
};

Colors colorsOf(Appearance::Scheme scheme)
{
    // Any scheme other than dark gets the light colors.
    if (scheme == Appearance::Scheme::dark) {
        return {QColor(30, 30, 32), QColor(40, 40, 43), QColor(46, 46, 50), QColor(58, 58, 62), QColor(236, 236, 238),
            QColor(128, 128, 134), QColor(78, 78, 84), QColor(50, 50, 54), QColor(18, 18, 20), QColor(52, 52, 56)};
    }
    return {QColor(242, 242, 245), QColor(255, 255, 255), QColor(246, 246, 248), QColor(252, 252, 253),
        QColor(28, 28, 30), QColor(160, 160, 166), QColor(255, 255, 255), QColor(200, 200, 206), QColor(160, 160, 166),
        QColor(255, 255, 240)};
}

} // namespace

QPalette Appearance::palette(Scheme scheme)
{
    const Colors c = colorsOf(scheme);
    QPalette palette;
    // The same roles are written into each group; only the text and highlight colors differ
    // between groups below.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.text;
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, c.base);
        palette.setColor(group, QPalette::AlternateBase, c.alternateBase);
        palette.setColor(group, QPalette::Text, text);
        // Placeholder text takes the disabled text color in every group, Active included.
        palette.setColor(group, QPalette::PlaceholderText, c.disabledText);
        palette.setColor(group, QPalette::Button, c.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Color::red());
        palette.setColor(group, QPalette::Light, c.light);
        palette.setColor(group, QPalette::Midlight, c.light);
        palette.setColor(group, QPalette::Mid, c.mid);
        palette.setColor(group, QPalette::Dark, c.dark);
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, scheme == Scheme::dark ? 160 : 60));
        palette.setColor(group, QPalette::ToolTipBase, c.tooltip);
        palette.setColor(group, QPalette::ToolTipText, c.text);
        palette.setColor(group, QPalette::Link, Color::blue());
        palette.setColor(group, QPalette::LinkVisited, Color::purple());
        QColor highlight = Color::blue();
        // Only the Active group highlights in the accent blue. An inactive window's selection
        // takes a fixed color per scheme, and a disabled one takes the mid color.
        if (group == QPalette::Inactive) {
            highlight = scheme == Scheme::dark ? QColor(70, 70, 76) : QColor(210, 210, 216);
        } else if (disabled) {
            highlight = c.mid;
        }
        palette.setColor(group, QPalette::Highlight, highlight);
        // An inactive selection keeps the ordinary text color over its muted highlight; the other
        // groups draw white text.
        palette.setColor(
            group, QPalette::HighlightedText, group == QPalette::Inactive ? c.text : QColor(255, 255, 255));
    }
    return palette;
}

void Appearance::useStyle()
{
    // An existing KitStyle is left in place, so repeated calls, such as through apply(), install
    // no second style.
    if (!qobject_cast<KitStyle*>(QApplication::style())) {
        QApplication::setStyle(new KitStyle);
    }
}

void Appearance::apply(QApplication& app, Scheme scheme)
{
    useStyle();
    QApplication::setPalette(palette(scheme));
    Q_UNUSED(app);
}

} // namespace tobaru
