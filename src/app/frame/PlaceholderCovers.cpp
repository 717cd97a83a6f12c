/*
 * Builds the lock cover: a centred title and a notice between two equal stretches, painted over a
 * translucent wash of the window colour so the window beneath shows through.
 */
#include "PlaceholderCovers.h"

#include "frame/PlaceholderScreen.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// A cover lets the blurred window show through.
void paintVeil(QWidget* widget)
{
    QPainter painter(widget);
    QColor veil = widget->palette().color(QPalette::Window);
    // At 0.6 alpha the palette colour hides most of what lies under it while leaving it visible.
    veil.setAlphaF(0.6);
    painter.fillRect(widget->rect(), veil);
}

} // namespace

PlaceholderLock::PlaceholderLock(QWidget* parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("lockView"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(PlaceholderScreen::label(QStringLiteral("Tobaru Is Locked"), 2.0, true));
    layout->addWidget(PlaceholderScreen::label(
        QStringLiteral("Unlocking with the system password is not available in this version yet."), 1.0, false));
    layout->addStretch(1);
}

void PlaceholderLock::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}

} // namespace tobaru
