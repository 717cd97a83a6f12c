#pragma once

#include <QPalette>

class QApplication;

namespace tobaru
{

// One look on every desktop: Qt's Fusion style with the kit's palette (the accent blue for
// selection and links), light or dark, so what the kit paints (cards, gate, sidebar) and what
// Qt draws (buttons, fields, alerts, progress bars) match.
class Appearance
{
public:
    enum class Scheme { light, dark };

    static QPalette palette(Scheme scheme);
    // Sets the Fusion style and the scheme's palette on the whole application.
    static void apply(QApplication& app, Scheme scheme);
};

} // namespace tobaru
