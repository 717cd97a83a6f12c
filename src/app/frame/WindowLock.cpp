#include "WindowLock.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/WindowInUse.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tobaru
{

namespace
{

constexpr const char* keptProperty = "tobaruKeptOverLock";

} // namespace

WindowLock::WindowLock(LibraryStore* store, AppState* appState, Preferences* preferences, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_appState(appState)
    , m_preferences(preferences)
    , m_actions(new QActionGroup(this))
{
    // Independent items, not a choice among them.
    m_actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    connect(m_appState, &AppState::isUnlockedChanged, this, &WindowLock::update);
    connect(m_store, &LibraryStore::accessStateChanged, this, &WindowLock::update);
    connect(m_preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1StringView(Preferences::requireAuthenticationKey)) {
            update();
        }
    });
    update();
}

WindowLock::~WindowLock()
{
    qApp->removeEventFilter(this);
}

bool WindowLock::isLocked() const
{
    // Behind the access gate the lock waits: the gate's own questions must be answerable, and
    // there is no library to hide yet.
    return isOpen() && m_preferences->requireAuthentication() && !m_appState->isUnlocked();
}

bool WindowLock::allowsData() const
{
    return isOpen() && !isLocked();
}

bool WindowLock::isOpen() const
{
    return m_store->accessState().is(LibraryStore::AccessState::Case::open);
}

void WindowLock::cover(QAction* action)
{
    if (!action) {
        return;
    }
    QActionGroup* own = action->actionGroup();
    if (!own) {
        m_actions->addAction(action);
        return;
    }
    if (own != m_actions && !m_groups.contains(own)) {
        m_groups.append(own);
        own->setEnabled(m_allowsData);
    }
}

void WindowLock::cover(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        cover(action);
    }
}

void WindowLock::keepOverLock(QWidget* window)
{
    window->setProperty(keptProperty, true);
}

bool WindowLock::isKeptOverLock(const QWidget* window)
{
    return window->property(keptProperty).toBool();
}

void WindowLock::update()
{
    const bool allows = allowsData();
    if (allows != m_allowsData) {
        if (!allows) {
            emit aboutToHideData();
        }
        m_allowsData = allows;
        m_actions->setEnabled(allows);
        m_groups.removeIf([](const QPointer<QActionGroup>& group) { return group.isNull(); });
        for (QActionGroup* group : std::as_const(m_groups)) {
            group->setEnabled(allows);
        }
    }
    const bool locked = isLocked();
    if (locked != m_locked) {
        m_locked = locked;
        if (locked) {
            // Windows opened while the lock is down are caught as they show.
            qApp->installEventFilter(this);
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible()) {
                    stow(window, true);
                }
            }
        } else {
            qApp->removeEventFilter(this);
            bringBack();
        }
    }
    emit changed();
}

bool WindowLock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && m_locked && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && opensOverLock(widget)) {
            // Closed when the lock came down, it works again where it may.
            giveBack(widget);
        } else if (widget->isWindow() && !isKeptOverLock(widget)) {
            stow(widget, false);
            // Hidden once its showing is over; hiding from inside it would leave it on screen.
            QMetaObject::invokeMethod(
                this,
                [this, window = QPointer<QWidget>(widget)] {
                    if (window && m_locked) {
                        window->hide();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowLock::opensOverLock(const QWidget* window)
{
    if (!WindowInUse::isPopup(*window)) {
        return false;
    }
    // A submenu opens from its menu, and that from the menu bar.
    const QWidget* opener = window->parentWidget();
    while (opener && opener->isWindow() && WindowInUse::isPopup(*opener)) {
        opener = opener->parentWidget();
    }
    return opener && opener->isVisible() && opener->isEnabled() && isKeptOverLock(opener->window());
}

void WindowLock::stow(QWidget* window, bool hideNow)
{
    if (isKeptOverLock(window) || window->windowType() == Qt::Desktop) {
        return;
    }
    const bool popup = WindowInUse::isPopup(*window);
    const auto known = std::find_if(
        m_stowed.begin(), m_stowed.end(), [window](const Stowed& stowed) { return stowed.window == window; });
    if (known == m_stowed.end()) {
        m_stowed.append({window, window->isEnabled(), window->focusWidget(), !popup});
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            // A dialog that ends while hidden (its operation finished) is not shown again.
            connect(dialog, &QDialog::finished, this, [this, dialog] {
                for (Stowed& stowed : m_stowed) {
                    if (stowed.window == dialog) {
                        stowed.window = nullptr;
                    }
                }
            });
        }
    }
    window->setEnabled(false);
    if (popup) {
        // A menu or tip is not worth bringing back; it just goes, off until then so that nothing
        // in it is chosen on the way, and on again when the lock lifts.
        QMetaObject::invokeMethod(
            window, [window] { window->close(); }, Qt::QueuedConnection);
        return;
    }
    if (hideNow) {
        window->hide();
    }
}

void WindowLock::giveBack(QWidget* window)
{
    const auto known = std::find_if(
        m_stowed.begin(), m_stowed.end(), [window](const Stowed& stowed) { return stowed.window == window; });
    if (known != m_stowed.end()) {
        window->setEnabled(known->wasEnabled);
        m_stowed.erase(known);
    }
}

void WindowLock::bringBack()
{
    const QList<Stowed> stowed = std::exchange(m_stowed, {});
    for (const Stowed& entry : stowed) {
        if (!entry.window) {
            continue;
        }
        entry.window->disconnect(this);
        entry.window->setEnabled(entry.wasEnabled);
        if (!entry.showAgain) {
            continue;
        }
        entry.window->show();
        if (entry.focus && entry.window->isAncestorOf(entry.focus)) {
            entry.focus->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace tobaru
