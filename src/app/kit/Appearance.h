#pragma once

#include <QPalette>

class QApplication;

namespace tobaru
{

// One look on every desktop: Qt's Fusion style with the kit's marks (see KitStyle) and the kit's
// palette (the accent blue for selection, links and default buttons), light or dark, so what the
// kit paints (cards, gate, sidebar) and what Qt draws (buttons, fields, alerts, progress bars)
// match.
class Appearance
{
public:
    enum class Scheme { light, dark };

    static QPalette palette(Scheme scheme);
    // Sets the kit's style and the scheme's palette on the whole application.
    static void apply(QApplication& app, Scheme scheme);
    // Sets the kit's style (see KitStyle) on the whole application, once: it reads the palette
    // as it paints, so a change of scheme keeps it.
    static void useStyle();
};

} // namespace tobaru
