#pragma once

#include "shell/ShellContext.h"

#include <QMainWindow>

#include <functional>

class QToolBar;
class QUndoStack;

namespace tobaru
{

class ContentView;
class MenuCommands;
class Screen;
class UndoStackAdapter;

// The one main window, "Tobaru": the content view with its covers and sheets, the menu bar,
// the toolbar with the shown screen's own items, and the undo stack the store's edits go on.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(ShellContext context, std::function<void()> showSettings, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView* contentView() const { return m_content; }
    MenuCommands* menuCommands() const { return m_menus; }
    QUndoStack* undoStack() const { return m_undoStack; }
    QToolBar* toolBar() const { return m_toolBar; }

private:
    void showScreenActions(Screen* screen);
    void updateToolBar();

    ShellContext m_context;
    QUndoStack* m_undoStack;
    UndoStackAdapter* m_undoAdapter;
    QToolBar* m_toolBar;
    ContentView* m_content;
    MenuCommands* m_menus;
    // The user's choice; the bar also stays away while the shown screen brings no items.
    bool m_toolBarWanted = true;
};

} // namespace tobaru
