#pragma once

#include <QList>
#include <QWidget>

class QAction;

namespace tobaru
{

// A screen of the detail area or a cover of the window. It redraws from what it reads, never
// in paint: a change only marks it stale, a burst of changes in one turn of the event loop
// refreshes it once, and a hidden screen waits until it is shown again.
class Screen : public QWidget
{
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);

    // The screen's own toolbar items, shown by the window while the screen is.
    virtual QList<QAction*> toolbarActions() const { return {}; }

    // What the screen shows changed: refresh before it is next seen.
    void markStale();
    bool isStale() const { return m_stale; }

    // Gives the keyboard to keyboardHome() unless a control here that can take it holds it: after
    // a change took away the control that held it, here or in the screen this one replaced.
    void keepKeyboard();
    // Where the keyboard starts as the window opens on this screen, or as a cover over it goes
    // with no control to go back to: the one thing to do here when there is one, as the screen
    // shows now; else none, and the window's first stop takes it.
    QWidget* keyboardStart();

    // Refreshes every stale screen when `sender` emits `signal`.
    template <typename Sender, typename Signal> void refreshOn(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, &Screen::markStale);
    }

signals:
    // toolbarActions() now gives other items (a screen whose parts bring their own).
    void toolbarActionsChanged();

protected:
    // Reads the current state into the widgets. Runs at most once per event-loop turn.
    virtual void refresh() { }
    // Where the keyboard goes when a refresh took away the control that held it here (deleted,
    // hidden, or no longer a stop): the control in its place when the screen knows one (one of its
    // own toolbar items, say), else the screen's first control. Never another part of the window,
    // and never nowhere.
    virtual QWidget* keyboardHome();
    // The control keyboardStart() names, read once the screen is up to date.
    virtual QWidget* startingControl() { return nullptr; }
    void showEvent(QShowEvent* event) override;

private:
    void refreshIfStale();

    bool m_stale = false;
    bool m_scheduled = false;
};

} // namespace tobaru
