#include "SettingsWindow.h"

#include "frame/ModalWindows.h"
#include "kit/WindowPlacement.h"
#include "settings/SettingsView.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

namespace tobaru
{

SettingsWindow::SettingsWindow(ShellContext context, SettingsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_view(new SettingsView(context, std::move(services)))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Closes as a panel does: Close Window, or Escape (keyPressEvent).
    auto* closeWindow = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeWindow, &QShortcut::activated, this, &QWidget::close);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape comes here only once nothing inside took it: a picker's open list closes first, and
    // the window only with the next Escape. A shortcut would take it before the list, which closes
    // as it sees the key go by.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::present(const QWidget* over)
{
    const bool opening = !isVisible();
    const auto place = [this, over] {
        const QRect available = WindowPlacement::availableFor(over ? *over : *this);
        const QRect centre = over ? over->frameGeometry() : available;
        if (available.isValid()) {
            move(WindowPlacement::centredOver(size().grownBy(WindowPlacement::frameOf(*this)), centre, available));
        }
    };
    if (opening) {
        // Sized to the tab shown before it is placed, so it is its frame that is centred.
        if (QLayout* own = layout()) {
            own->activate();
        }
        place();
    }
    // Minimized, it is brought back as it was.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    if (opening) {
        // Again with its own frame, where the window system already tells it.
        place();
    }
    raise();
    // An alert or sheet standing over it leaves it taking no keys: the keyboard goes to that.
    ModalWindows::inFront(this)->activateWindow();
}

void SettingsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isVisible()) {
        return;
    }
    const QRect available = WindowPlacement::availableFor(*this);
    const QMargins frame = WindowPlacement::frameOf(*this);
    const QRect outer = geometry().marginsAdded(frame);
    const QPoint inside = WindowPlacement::keptInside(outer, available);
    if (available.isValid() && inside != outer.topLeft()) {
        move(inside);
    }
}

} // namespace tobaru
