/*
 * Builds the menu bar's File, Edit, View, Go and Transactions menus and keeps each item's enabled
 * state and the Undo and Redo titles current. Every item goes through add(), which parents the
 * QAction to this object, gives it the object name that action() looks up, and puts it both in its
 * menu and on the window so its shortcut works there. Items that need an open library are
 * collected in m_needsOpen, and a few get stricter rules in updateEnabled(), which reruns on
 * store, selection, unlock, preference and undo-stack signals. When the context has a window lock,
 * the constructor hands it every item not named in windowItems.
 */
#include "MenuCommands.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/WindowLock.h"
#include "index/LibraryIndex.h"
#include "kit/ActionText.h"
#include "money/Clock.h"
#include "ops/LibraryOperations.h"
#include "shell/FileActions.h"
#include "sidebar/SidebarContent.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QUndoStack>

namespace tobaru
{

MenuCommands::MenuCommands(
    ShellContext context, QMainWindow& window, QUndoStack& undoStack, WindowActions windowActions)
    : QObject(&window)
    , m_context(context)
    , m_window(window)
{
    QMenuBar* bar = window.menuBar();
    // The item lambdas capture this copy of the context by value rather than capturing this.
    const ShellContext c = m_context;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    // The selected account ID may be empty; the sheet receives it either way.
    m_newTransaction = add(file, QStringLiteral("newTransaction"), QStringLiteral("New Transaction"),
        QKeySequence(QStringLiteral("Ctrl+N")),
        [c] { c.appState->setSheet(ActiveSheet::newTransaction(c.appState->selectedAccountID())); });
    // Also kept as a member because updateEnabled() also requires an open account for it, on top
    // of the open library that m_needsOpen stands for.
    m_needsOpen << m_newTransaction;
    m_needsOpen << add(file, QStringLiteral("newAccount"), QStringLiteral("New Account…"),
        QKeySequence(QStringLiteral("Ctrl+Shift+N")), [c] { c.appState->setSheet(ActiveSheet::newAccount()); });
    m_needsOpen << add(file, QStringLiteral("newReminder"), QStringLiteral("New Reminder…"),
        QKeySequence(QStringLiteral("Ctrl+Alt+N")),
        [c] { c.appState->setSheet(ActiveSheet::scheduled(std::nullopt)); });
    file->addSeparator();
    m_importTransactions = add(file, QStringLiteral("importTransactions"), QStringLiteral("Import Transactions…"),
        QKeySequence(QStringLiteral("Ctrl+Shift+I")), [c] { FileActions::importTransactions(c); });
    m_needsOpen << m_importTransactions;
    m_needsOpen << add(file, QStringLiteral("importQuicken"), QStringLiteral("Import Quicken Data File…"),
        QKeySequence(QStringLiteral("Ctrl+Shift+Alt+I")), [c] { FileActions::importQuickenData(c); });
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("export"));
    // The submenu's own action goes in m_needsOpen, so a closed library disables the whole Export
    // submenu and not just its entries.
    m_needsOpen << exportMenu->menuAction();
    m_needsOpen << add(exportMenu, QStringLiteral("exportCSV"), QStringLiteral("All Transactions as CSV…"), {},
        [c] { FileActions::exportTransactionsCSV(c); });
    m_exportQIF = add(exportMenu, QStringLiteral("exportQIF"), QStringLiteral("Current Account as QIF…"), {},
        [c] { FileActions::exportQIF(c); });
    m_needsOpen << m_exportQIF;
    file->addSeparator();
    // backUp and restore may be empty functions; add() then connects nothing and the item does
    // nothing when chosen.
    m_needsOpen << add(file, QStringLiteral("backUp"), QStringLiteral("Back Up…"),
        QKeySequence(QStringLiteral("Ctrl+Shift+B")), windowActions.backUp);
    m_needsOpen << add(
        file, QStringLiteral("restore"), QStringLiteral("Restore from Backup…"), {}, windowActions.restore);
    file->addSeparator();
    m_settings = add(file, QStringLiteral("settings"), QStringLiteral("Settings…"),
        QKeySequence(QStringLiteral("Ctrl+,")), windowActions.showSettings);
    // The Preferences and Quit roles let Qt move these items into the application menu on macOS.
    m_settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    add(file, QStringLiteral("closeWindow"), QStringLiteral("Close Window"), QKeySequence(QStringLiteral("Ctrl+W")),
        windowActions.closeWindow);
    m_quit = add(file, QStringLiteral("quit"), QStringLiteral("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")),
        windowActions.quit);
    m_quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    // The lambdas hold a reference to the undo stack, so the stack must outlive this object.
    QAction* undo = add(edit, QStringLiteral("undo"), QStringLiteral("Undo"), {}, [&undoStack] { undoStack.undo(); });
    // add() got an empty shortcut; the platform's standard Undo keys replace it here, and likewise
    // for Redo and Find below.
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = add(edit, QStringLiteral("redo"), QStringLiteral("Redo"), {}, [&undoStack] { undoStack.redo(); });
    redo->setShortcuts(QKeySequence::Redo);
    edit->addSeparator();
    // The wrapper checks the function on each trigger, so an empty find makes the item a no-op.
    QAction* find = add(edit, QStringLiteral("find"), QStringLiteral("Find"), {}, [run = windowActions.find] {
        if (run) {
            run();
        }
    });
    find->setShortcuts(QKeySequence::Find);
    // These pointers are set before the connections below, which call updateUndoTitles() and
    // updateEnabled(), both of which use them.
    m_undoStack = &undoStack;
    m_undo = undo;
    m_redo = redo;
    connect(&undoStack, &QUndoStack::undoTextChanged, this, &MenuCommands::updateUndoTitles);
    connect(&undoStack, &QUndoStack::redoTextChanged, this, &MenuCommands::updateUndoTitles);
    connect(&undoStack, &QUndoStack::canUndoChanged, this, &MenuCommands::updateEnabled);
    connect(&undoStack, &QUndoStack::canRedoChanged, this, &MenuCommands::updateEnabled);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    // Built without a run function because toggled, unlike triggered, carries the new checked
    // state.
    m_showSidebar = add(
        view, QStringLiteral("showSidebar"), QStringLiteral("Show Sidebar"), QKeySequence(QStringLiteral("F9")), {});
    m_showSidebar->setCheckable(true);
    // Checked before the connection is made, so this initial state calls no showSidebar.
    m_showSidebar->setChecked(true);
    connect(m_showSidebar, &QAction::toggled, this, [show = windowActions.showSidebar](bool on) {
        if (show) {
            show(on);
        }
    });
    QAction* showToolbar = add(view, QStringLiteral("showToolbar"), QStringLiteral("Show Toolbar"), {}, {});
    showToolbar->setCheckable(true);
    showToolbar->setChecked(true);
    connect(showToolbar, &QAction::toggled, this, [show = windowActions.showToolbar](bool on) {
        if (show) {
            show(on);
        }
    });

    QMenu* go = bar->addMenu(QStringLiteral("&Go"));
    // Positions start at 1: the first overview item becomes "go1" on Ctrl+1, the second "go2" on
    // Ctrl+2, and so on.
    int position = 0;
    for (const SidebarItem& item : SidebarItem::overviewItems()) {
        ++position;
        m_needsOpen << add(go, QStringLiteral("go%1").arg(position), item.title(),
            QKeySequence(QStringLiteral("Ctrl+%1").arg(position)), [c, item] { c.appState->setSelection(item); });
    }

    QMenu* transactions = bar->addMenu(QStringLiteral("&Transactions"));
    m_reconcile = add(transactions, QStringLiteral("reconcile"), QStringLiteral("Reconcile…"),
        QKeySequence(QStringLiteral("Ctrl+Shift+R")), [c] {
            // Without a selected account the item does nothing; updateEnabled() also disables it
            // in that case.
            if (const std::optional<QUuid> account = c.appState->selectedAccountID()) {
                c.appState->setSheet(ActiveSheet::reconcile(*account));
            }
        });
    m_enterDue = add(transactions, QStringLiteral("enterDueReminders"), QStringLiteral("Enter Due Reminders"), {},
        [this] { enterDueReminders(); });
    transactions->addSeparator();
    m_lock = add(transactions, QStringLiteral("lock"), QStringLiteral("Lock Tobaru"),
        QKeySequence(QStringLiteral("Ctrl+Shift+L")), [c] { c.appState->setUnlocked(false); });
    // Whether a reminder is due depends on the clock as well as the library.
    connect(transactions, &QMenu::aboutToShow, this, &MenuCommands::updateEnabled);

    // Every item shows or changes the library, but for these of the window itself; the lock
    // covers all the others, submenus included, so that a new item is covered from the start.
    if (m_context.windowLock) {
        // These items stay usable under the lock; any other item, including the Export submenu's
        // action, is covered.
        const QStringList windowItems
            = {QStringLiteral("settings"), QStringLiteral("closeWindow"), QStringLiteral("quit"),
                QStringLiteral("showSidebar"), QStringLiteral("showToolbar"), QStringLiteral("lock")};
        // The function refers to itself through the by-reference capture to recurse into submenus;
        // it is only used inside this block.
        std::function<void(QMenu*)> coverMenu = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || windowItems.contains(action->objectName())) {
                    continue;
                }
                m_context.windowLock->cover(action);
                if (action->menu()) {
                    coverMenu(action->menu());
                }
            }
        };
        // Only the entries inside each top-level menu are covered; the menu titles on the bar stay
        // clickable.
        for (QAction* menu : bar->actions()) {
            if (menu->menu()) {
                coverMenu(menu->menu());
            }
        }
    }

    if (m_context.windowLock) {
        // Locking and unlocking change allowsData(), so the undo titles must be redone.
        connect(m_context.windowLock, &WindowLock::changed, this, &MenuCommands::updateUndoTitles);
    }
    // Sets the first titles from whatever the stack already holds.
    updateUndoTitles();

    connect(m_context.store, &LibraryStore::accessStateChanged, this, &MenuCommands::updateEnabled);
    connect(m_context.store, &LibraryStore::indexChanged, this, &MenuCommands::updateEnabled);
    connect(m_context.appState, &AppState::selectionChanged, this, &MenuCommands::updateEnabled);
    connect(m_context.appState, &AppState::isUnlockedChanged, this, &MenuCommands::updateEnabled);
    connect(m_context.preferences, &Preferences::changed, this, &MenuCommands::updateEnabled);
    // Sets the initial enabled state, since none of the connected signals has fired yet.
    updateEnabled();
}

QAction* MenuCommands::add(
    QMenu* menu, const QString& name, const QString& title, const QKeySequence& shortcut, std::function<void()> run)
{
    // Every title shows as written: "Bills & Income" is no mnemonic.
    auto* action = new QAction(ActionText::literal(title), this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Shortcuts work wherever the focus is in the main window, even with the menu bar hidden, and in
    // the other windows an item is given to (everyWindowActions(), settingsWindowActions()).
    action->setShortcutContext(Qt::WindowShortcut);
    // With no run function the item gets no triggered connection, as with Show Sidebar and Show
    // Toolbar.
    if (run) {
        connect(action, &QAction::triggered, this, [run] { run(); });
    }
    menu->addAction(action);
    m_window.addAction(action);
    return action;
}

QAction* MenuCommands::action(const QString& name) const
{
    // findChild searches recursively, and the actions are children of this object, which is itself
    // a child of the window. Returns the first match, or null for an unknown name.
    return m_window.findChild<QAction*>(name);
}

QList<QUuid> MenuCommands::dueReminders() const
{
    // Recomputed on every call from the library, the current time and the calendar; nothing is
    // cached between calls.
    return SidebarContent::dueReminders(
        m_context.store->library(), m_context.clock->now(), m_context.clock->calendar());
}

bool MenuCommands::hasDueReminders() const
{
    return !dueReminders().isEmpty();
}

void MenuCommands::updateEnabled()
{
    // The window's lock covers the data items as well (see the constructor).
    const bool open = m_context.store->accessState().is(LibraryStore::AccessState::Case::open);
    // as_const keeps the range loop from detaching the shared QList.
    for (QAction* action : std::as_const(m_needsOpen)) {
        action->setEnabled(open);
    }
    const bool hasOpenAccount = !m_context.store->index()->openAccounts().isEmpty();
    const bool accountSelected = m_context.appState->selectedAccountID().has_value();
    // These run after the m_needsOpen loop, so for the actions that are in that list they replace
    // its plain "open" value with a stricter one.
    m_newTransaction->setEnabled(open && hasOpenAccount);
    m_importTransactions->setEnabled(open && hasOpenAccount);
    m_exportQIF->setEnabled(open && accountSelected);
    m_reconcile->setEnabled(open && accountSelected);
    m_enterDue->setEnabled(open && hasDueReminders());
    // Lock depends only on the preference and stays enabled whether or not the library is open.
    m_lock->setEnabled(m_context.preferences->requireAuthentication());
    m_undo->setEnabled(m_undoStack->canUndo());
    m_redo->setEnabled(m_undoStack->canRedo());
}

void MenuCommands::updateUndoTitles()
{
    // Titled with the step's action name as written, "&" included. Step names hold payees and
    // account names, so under the lock (or the gate) the items read plainly.
    const bool named = !m_context.windowLock || m_context.windowLock->allowsData();
    // The step name is appended only when data may be shown and the step has a name: "Edit Payee"
    // gives "Undo Edit Payee", but under the lock or with an empty step the item reads just
    // "Undo".
    const auto title = [named](const QString& verb, const QString& step) {
        return ActionText::literal(!named || step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    m_undo->setText(title(QStringLiteral("Undo"), m_undoStack->undoText()));
    m_redo->setText(title(QStringLiteral("Redo"), m_undoStack->redoText()));
}

void MenuCommands::enterDueReminders()
{
    // Listed before the edit: a reminder still due after its step waits for the next choice.
    const QList<QUuid> due = dueReminders();
    const Calendar calendar = m_context.clock->calendar();
    // A single mutate call, so entering every due reminder is one undo step named "Enter
    // Reminders".
    m_context.store->mutate(QStringLiteral("Enter Reminders"), [&](Library& library) {
        for (const QUuid& id : due) {
            LibraryOperations::enterScheduled(library, id, std::nullopt, std::nullopt, calendar);
        }
    });
    // Called directly because, by the comment above, some reminders may still be due after the
    // edit.
    updateEnabled();
}

} // namespace tobaru
