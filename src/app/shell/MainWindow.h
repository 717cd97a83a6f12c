#pragma once

#include "frame/ShellContext.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QToolBar;
class QUndoStack;

namespace tobaru
{

class BackupActions;
class BackupPanels;
class ContentView;
class MenuCommands;
class Screen;
class UndoStackAdapter;

// The one main window, "Tobaru": the content view with its covers and sheets, the menu bar,
// the toolbar with the shown screen's own items, the undo stack the store's edits go on, and the
// manual backup and restore of the File menu.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Makes the panels of the manual backup and the restore over the window; null: dialogs.
    using BackupPanelsMaker = std::function<std::unique_ptr<BackupPanels>(QWidget* window)>;

    MainWindow(ShellContext context, std::function<void()> showSettings, const BackupPanelsMaker& backupPanels = {},
        QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView* contentView() const { return m_content; }
    MenuCommands* menuCommands() const { return m_menus; }
    QUndoStack* undoStack() const { return m_undoStack; }
    QToolBar* toolBar() const { return m_toolBar; }
    BackupActions* backupActions() const { return m_backupActions; }

private:
    void showScreenActions(Screen* screen);
    void keepToolBarHeight();
    void updateToolBar();

    ShellContext m_context;
    QUndoStack* m_undoStack;
    UndoStackAdapter* m_undoAdapter;
    QToolBar* m_toolBar;
    ContentView* m_content;
    BackupActions* m_backupActions;
    MenuCommands* m_menus = nullptr;
    // The user's choice; the bar also stays away while the shown screen brings no items.
    bool m_toolBarWanted = true;
    QMetaObject::Connection m_screenToolbar;
};

} // namespace tobaru
