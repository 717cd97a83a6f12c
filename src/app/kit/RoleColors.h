#pragma once

#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace tobaru
{

// The one place where colours that come from the palette's roles are read again when the
// application's palette changes (light and dark switched while the program runs). A widget
// says once how it takes such a colour (a faded text, a tinted symbol, a chart's axes); the kit
// runs that now and after every change, handing it the application's palette, the fixed base
// the kit's shades are made from. Colours read while painting need none of this.
class RoleColors
{
public:
    using Apply = std::function<void(const QPalette& base)>;

    // Runs `apply` now and after every change of the application's palette, while `owner`
    // lives. A later call for the same owner and key takes the place of the earlier one.
    static void follow(QWidget& owner, const QString& key, Apply apply);
    // Ends what follow() started for the owner and key, when a fixed colour takes its place.
    static void forget(QWidget& owner, const QString& key);
};

} // namespace tobaru
