#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace tobaru
{

// Commands of the program rather than of one window (Quit): their shortcuts work in whichever of
// the program's windows has the keyboard, as on the desktop's other programs. Each window a person
// works in (the main window, Settings, the sheets, alerts and file panels over them) is given the
// actions as it shows, so their window shortcuts match there too. They stay the same actions, so a
// key runs one of them once and never meets a second action of its own. An application shortcut
// would not do: a file panel run on its own blocks every other window, and the action's with it.
class EveryWindowActions : public QObject
{
    Q_OBJECT
public:
    // From now on; windows already shown get them at once.
    explicit EveryWindowActions(const QList<QAction*>& actions, QObject* parent = nullptr);
    ~EveryWindowActions() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `window` is one a person works in: not a pop-up (a menu, a list, a tip), which
    // takes the keys of the window it opened from, nor a tool window such as a floating toolbar,
    // which would show the actions as its buttons.
    static bool takes(const QWidget* window);
    void give(QWidget* window) const;

    QList<QPointer<QAction>> m_actions;
};

} // namespace tobaru
