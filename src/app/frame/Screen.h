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
    void showEvent(QShowEvent* event) override;

private:
    void refreshIfStale();

    bool m_stale = false;
    bool m_scheduled = false;
};

} // namespace tobaru
