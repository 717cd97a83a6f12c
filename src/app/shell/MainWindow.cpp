#include "MainWindow.h"

#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "backup/DialogBackupPanels.h"
#include "frame/AppState.h"
#include "frame/Screen.h"
#include "frame/WindowLock.h"
#include "kit/ChoiceKeys.h"
#include "kit/Icons.h"
#include "kit/WindowPlacement.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MenuCommands.h"
#include "shell/UndoStackAdapter.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWidgetAction>

#include <algorithm>

namespace tobaru
{

MainWindow::MainWindow(
    ShellContext context, std::function<void()> showSettings, const BackupPanelsMaker& backupPanels, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_undoStack(new QUndoStack(this))
    , m_undoAdapter(new UndoStackAdapter(m_undoStack, this))
    , m_toolBar(new QToolBar(QStringLiteral("Toolbar"), this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tobaru"));
    setMinimumSize(980, 620);
    // No size is remembered: it opens as large as suits the work, smaller on a small screen so its
    // title bar and edges are in view, and over the middle of the screen.
    const QRect available = WindowPlacement::availableFor(*this);
    const QSize size
        = WindowPlacement::fittedSize(QSize(1280, 820), minimumSize(), WindowPlacement::assumedFrame, available);
    resize(size);
    if (available.isValid()) {
        move(WindowPlacement::centredOver(size.grownBy(WindowPlacement::assumedFrame), available, available));
    }

    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->toggleViewAction()->setVisible(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    keepToolBarHeight();

    // An undo or redo that takes away the account shown leaves its screen first, as Delete Account
    // does.
    m_undoAdapter->setBeforeStep([state = m_context.appState](const Library& next) {
        if (const std::optional<QUuid> shown = state->selectedAccountID(); shown && !next.accounts.findById(*shown)) {
            state->leaveAccount(*shown);
        }
    });
    m_content = new ContentView(m_context, m_undoAdapter);
    setCentralWidget(m_content);

    // A restore reports through the window's general alert and ends on the dashboard.
    BackupActions::Window backupWindow;
    backupWindow.showAlert = [state = m_context.appState](const QString& message) { state->setAlertMessage(message); };
    backupWindow.showDashboard
        = [state = m_context.appState] { state->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard)); };
    backupWindow.appState = m_context.appState;
    m_backupActions = new BackupActions(*m_context.store,
        backupPanels
            ? backupPanels(this)
            : std::make_unique<DialogBackupPanels>(this,
                DialogBackupPanels::AutomaticBackups {[backups = m_context.backups] { return backups->folder(); },
                    [backups = m_context.backups] { return backups->policy().keep; }},
                m_context.preferences),
        *m_context.clock, std::move(backupWindow), nullptr, this);

    MenuCommands::WindowActions actions;
    actions.showSettings = std::move(showSettings);
    actions.closeWindow = [this] { close(); };
    actions.quit = [] { QApplication::quit(); };
    actions.showSidebar = [this](bool show) { m_content->sidebar()->setVisible(show); };
    actions.showToolbar = [this](bool show) {
        m_toolBarWanted = show;
        updateToolBar();
    };
    actions.backUp = [this] { m_backupActions->backUp(); };
    actions.restore = [this] { m_backupActions->restore(); };
    actions.find = [this] {
        // A screen's search field is the text field among its toolbar items.
        Screen* screen = m_content->detailView()->currentScreen();
        for (QAction* action : screen ? screen->toolbarActions() : QList<QAction*>()) {
            auto* item = qobject_cast<QWidgetAction*>(action);
            auto* field = item ? qobject_cast<QLineEdit*>(item->defaultWidget()) : nullptr;
            if (field && field->isVisible()) {
                field->setFocus(Qt::ShortcutFocusReason);
                field->selectAll();
                return;
            }
        }
    };
    m_menus = new MenuCommands(m_context, *this, *m_undoStack, std::move(actions));

    if (m_context.windowLock) {
        connect(m_context.windowLock, &WindowLock::changed, this, &MainWindow::updateToolBar);
    }
    connect(m_content->detailView(), &DetailView::currentScreenChanged, this, &MainWindow::showScreenActions);
    showScreenActions(m_content->detailView()->currentScreen());
}

MainWindow::~MainWindow() = default;

void MainWindow::showScreenActions(Screen* screen)
{
    m_toolBar->clear();
    disconnect(m_screenToolbar);
    if (screen) {
        const QList<QAction*> actions = screen->toolbarActions();
        // Whatever a screen brings, the lock covers before it is shown.
        if (m_context.windowLock) {
            m_context.windowLock->cover(actions);
        }
        m_toolBar->addActions(actions);
        m_screenToolbar
            = connect(screen, &Screen::toolbarActionsChanged, this, [this, screen] { showScreenActions(screen); });
        QHash<QActionGroup*, QList<QAbstractButton*>> choices;
        for (QAction* action : m_toolBar->actions()) {
            auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action));
            if (!button) {
                continue;
            }
            // Tab reaches the items as it does every other control of the window.
            button->setFocusPolicy(Qt::TabFocus);
            if (action->actionGroup() && action->actionGroup()->isExclusive()) {
                choices[action->actionGroup()].append(button);
            }
            // An item with a menu opens it on any click, not only on its arrow.
            if (action->menu()) {
                button->setPopupMode(QToolButton::InstantPopup);
            }
        }
        // Items that choose one of a few (Expenses | Income) are one stop, worked with arrows.
        for (const QList<QAbstractButton*>& buttons : std::as_const(choices)) {
            ChoiceKeys::join(buttons, true);
        }
    }
    updateToolBar();
}

void MainWindow::keepToolBarHeight()
{
    // As tall as the tallest item a screen puts in it (a button, a search field, a picker), so
    // the sidebar and the screen below stay where they are when another screen's items come.
    QLineEdit field;
    QComboBox picker;
    QToolButton button;
    button.setToolButtonStyle(m_toolBar->toolButtonStyle());
    button.setIconSize(m_toolBar->iconSize());
    button.setIcon(Icons::icon(u"plus"));
    button.setText(QStringLiteral("New"));
    const int items = std::max({field.sizeHint().height(), picker.sizeHint().height(), button.sizeHint().height()});
    QStyle* style = m_toolBar->style();
    const int margin = style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, m_toolBar)
        + style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, m_toolBar);
    // The items' own boxes (a field inside a QWidgetAction keeps a few pixels of margin).
    m_toolBar->setMinimumHeight(items + 2 * margin + 4);
}

void MainWindow::updateToolBar()
{
    const bool hasItems = !m_toolBar->actions().isEmpty();
    // Under a cover the bar goes too: a screen's items may show library data. A screen without
    // items keeps an empty bar, so nothing below it moves.
    const bool covered = m_context.windowLock && !m_context.windowLock->allowsData();
    m_toolBar->setVisible(m_toolBarWanted && !covered);
    // The item shows or hides the bar; with no bar to show it is off.
    if (m_menus) {
        m_menus->action(QStringLiteral("showToolbar"))->setEnabled(hasItems);
    }
}

} // namespace tobaru
