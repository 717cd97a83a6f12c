#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QWidget;

namespace tobaru
{

class AppState;
class LibraryStore;
class Preferences;

// The one place the window's screen lock holds. It is down while the library is open,
// "requireAuthentication" is on and the window has not been unlocked: while the lock view covers
// the window. Every data action the window offers (each screen's
// toolbar items, whatever they are, and the menus' data items) is covered by it: switched off,
// so that not even a shortcut or trigger() reaches it, while the lock is down or the library is
// not open. And while the lock is down every other window of the program (sheets, alerts,
// dialogs, pop-ups, those opened later included) is hidden and switched off, until the lock is
// lifted, when everything it switched off is switched on again; only the windows kept over the
// lock stay (the main window with its lock view, and Settings for its lock switch), with the
// pop-ups their usable controls open (the menu bar's menus, whose data items are off).
class WindowLock : public QObject
{
    Q_OBJECT
public:
    WindowLock(LibraryStore* store, AppState* appState, Preferences* preferences, QObject* parent = nullptr);
    ~WindowLock() override;

    bool isLocked() const;
    // Library data may be shown and changed from the window: the library is open and the lock
    // is up.
    bool allowsData() const;

    // From now on `action` works only while allowsData(). An action that already belongs to a
    // group of its own (checkable choices) is covered through that group.
    void cover(QAction* action);
    void cover(const QList<QAction*>& actions);

    // `window` stays shown over the lock (the lock's own prompts).
    static void keepOverLock(QWidget* window);
    static bool isKeptOverLock(const QWidget* window);

signals:
    // isLocked() or allowsData() changed.
    void changed();
    // allowsData() is about to turn false; nothing is switched off yet, so the keyboard is still
    // where the person had it.
    void aboutToHideData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    bool isOpen() const;
    // `window` is a menu, list or tip opened from a control that works over the lock.
    static bool opensOverLock(const QWidget* window);
    void stow(QWidget* window, bool hideNow);
    // `window` works again before the lock lifts.
    void giveBack(QWidget* window);
    void bringBack();

    LibraryStore* m_store;
    AppState* m_appState;
    Preferences* m_preferences;
    QActionGroup* m_actions;
    QList<QPointer<QActionGroup>> m_groups;
    struct Stowed {
        QPointer<QWidget> window;
        bool wasEnabled;
        // Where the caret was, to put it back.
        QPointer<QWidget> focus;
        // Shown again when the lock lifts; a pop-up is only switched on again.
        bool showAgain;
    };
    QList<Stowed> m_stowed;
    bool m_locked = false;
    bool m_allowsData = true;
};

} // namespace tobaru
