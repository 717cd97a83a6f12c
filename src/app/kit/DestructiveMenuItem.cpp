/*
 * Marks menu actions as destructive with a dynamic property, and gives their menu a proxy style
 * that draws those items in red while they are enabled. mark sets the property and installs the
 * style on the menu the first time. At each item draw, the style looks through the menu's actions
 * for a marked one whose geometry equals the item's rectangle.
 */
#include "DestructiveMenuItem.h"

#include "Color.h"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tobaru
{

namespace
{

const char* const destructiveProperty = "destructive";

// Draws the marked items of one menu in red. A menu item's option names no action, so the item
// is found by its place: the menu's geometry for each action.
class DestructiveMenuStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && item && menu) {
            for (QAction* action : menu->actions()) {
                // Being disabled is checked too, so a marked item that is switched off keeps the
                // style's disabled look.
                if (DestructiveMenuItem::isMarked(*action) && menu->actionGeometry(action) == item->rect
                    && action->isEnabled()) {
                    QStyleOptionMenuItem red(*item);
                    // Which role a style reads for menu text varies, so all three are set to red.
                    for (const QPalette::ColorRole role :
                        {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
                        red.palette.setColor(role, Color::red());
                    }
                    QProxyStyle::drawControl(element, &red, painter, widget);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void DestructiveMenuItem::mark(QMenu& menu, QAction& action)
{
    action.setProperty(destructiveProperty, true);
    // A menu marked a second time keeps its existing proxy rather than getting another.
    if (!dynamic_cast<DestructiveMenuStyle*>(menu.style())) {
        auto* style = new DestructiveMenuStyle;
        // Parented to the menu so it is deleted along with it, since setStyle does not take
        // ownership.
        style->setParent(&menu);
        menu.setStyle(style);
    }
}

bool DestructiveMenuItem::isMarked(const QAction& action)
{
    return action.property(destructiveProperty).toBool();
}

} // namespace tobaru
