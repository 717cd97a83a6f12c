#pragma once

#include "frame/ShellContext.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QUndoStack;

namespace tobaru
{

// The menu bar: File (new things, import, export, backup and restore, Settings, Close Window,
// Quit), Edit (Undo and Redo titled with the action name, Find), View, Go and Transactions. Items
// that cannot apply are switched off, never hidden; their state follows the store, the
// selection and the "requireAuthentication" setting.
class MenuCommands : public QObject
{
    Q_OBJECT
public:
    struct WindowActions {
        std::function<void()> showSettings;
        std::function<void()> closeWindow;
        std::function<void()> quit;
        std::function<void(bool)> showSidebar;
        std::function<void(bool)> showToolbar;
        // File ▸ Back Up… and File ▸ Restore from Backup…, with the window's panels.
        std::function<void()> backUp;
        std::function<void()> restore;
        // Edit ▸ Find: the caret into the current screen's search field.
        std::function<void()> find;
    };

    MenuCommands(ShellContext context, QMainWindow& window, QUndoStack& undoStack, WindowActions windowActions);

    // An item by its object name ("newTransaction", "go1", "enterDueReminders", ...).
    QAction* action(const QString& name) const;

    // The items of the program rather than of the main window, which work from other windows too:
    // Quit from every window of the program; Settings… and Lock Tobaru from Settings. The others
    // act on the main window's screen and work from there alone.
    QList<QAction*> everyWindowActions() const { return {m_quit}; }
    QList<QAction*> settingsWindowActions() const { return {m_settings, m_lock}; }

    // Recomputes which items are enabled.
    void updateEnabled();

    // Enters every reminder due by the end of today once, as one undoable edit.
    void enterDueReminders();
    bool hasDueReminders() const;

private:
    QList<QUuid> dueReminders() const;
    // Undo and Redo named after their steps, while the library may be shown.
    void updateUndoTitles();
    QAction* add(QMenu* menu, const QString& name, const QString& title, const QKeySequence& shortcut,
        std::function<void()> run);

    ShellContext m_context;
    QMainWindow& m_window;
    QList<QAction*> m_needsOpen;
    QAction* m_newTransaction = nullptr;
    QAction* m_importTransactions = nullptr;
    QAction* m_exportQIF = nullptr;
    QAction* m_reconcile = nullptr;
    QAction* m_enterDue = nullptr;
    QAction* m_lock = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_showSidebar = nullptr;
    QUndoStack* m_undoStack = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};

} // namespace tobaru
