#include "WindowInUse.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace tobaru
{

namespace
{

QWidget* beneath(const QWidget* window)
{
    QWidget* parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

// `window` if it is shown, else the first shown window beneath it; none when nothing is left.
QWidget* shownOrBeneath(QWidget* window)
{
    while (window && !window->isVisible()) {
        window = beneath(window);
    }
    return window;
}

// The window the keyboard was last in and each window beneath it, that one first. Kept when the
// keyboard leaves the program's windows, when it goes to a pop-up, and when that window goes.
QList<QPointer<QWidget>>& keyboardTrail()
{
    static QList<QPointer<QWidget>> trail;
    return trail;
}

void noteKeyboardWindow(const QWindow* window)
{
    if (!window) {
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(
        windows.begin(), windows.end(), [window](const QWidget* widget) { return widget->windowHandle() == window; });
    if (found == windows.end() || WindowInUse::isPopup(**found)) {
        return;
    }
    QList<QPointer<QWidget>> trail;
    for (QWidget* each = *found; each; each = beneath(each)) {
        trail.append(each);
    }
    keyboardTrail() = trail;
}

} // namespace

void WindowInUse::follow()
{
    static const bool following = [] {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (application) {
            QObject::connect(application, &QGuiApplication::focusWindowChanged, application, &noteKeyboardWindow);
        }
        return application != nullptr;
    }();
    Q_UNUSED(following);
}

bool WindowInUse::isPopup(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

QWidget* WindowInUse::current()
{
    // A window just closed can still be the active one while it waits to be deleted (a question
    // just answered), and its deletion would take a panel running over it along: the window it
    // was opened over takes the panel instead.
    QWidget* active = QApplication::activeWindow();
    if (active && isPopup(*active)) {
        active = beneath(active);
    }
    if (QWidget* shown = shownOrBeneath(active)) {
        return shown;
    }
    // Or no window is active: the toolkit lets go of a question as it closes, while the desktop
    // hands the keyboard on only after its answer has run, and perhaps after the question has
    // gone. The person is still where the keyboard last was, or in the window beneath.
    for (const QPointer<QWidget>& window : std::as_const(keyboardTrail())) {
        if (window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QWidget* WindowInUse::forAlert(QWidget* fallback)
{
    QWidget* over = current();
    while (over && beneath(over)) {
        over = beneath(over);
    }
    return over && over->isVisible() && !isPopup(*over) && !qobject_cast<QDialog*>(over) ? over : fallback;
}

} // namespace tobaru
