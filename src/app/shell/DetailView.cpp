/*
 * Keeps a QStackedLayout of screens for AppState's selection and reroutes whenever the selection
 * or the store's index changes. showSelection() picks the screen, show() reuses a kept one or adds
 * a newly made one to the stack, and setCurrent() raises it. Overview screens are kept in
 * m_overviews, keyed by the kind's int value. The single account screen and the missing-account
 * placeholder each have their own pointer.
 */
#include "DetailView.h"

#include "dashboard/DashboardView.h"
#include "frame/AppState.h"
#include "frame/PlaceholderScreen.h"
#include "index/LibraryIndex.h"
#include "investing/InvestingView.h"
#include "investing/InvestmentAccountView.h"
#include "planning/BillsView.h"
#include "planning/BudgetView.h"
#include "planning/CategoriesView.h"
#include "planning/GoalsView.h"
#include "register/RegisterView.h"
#include "reports/ReportsView.h"
#include "shell/FileActions.h"
#include "store/LibraryStore.h"

#include <QPointer>
#include <QStackedLayout>

namespace tobaru
{

namespace
{

std::unique_ptr<Screen> notYetBuilt(const QString& title, const QString& symbolName)
{
    return std::make_unique<PlaceholderScreen>(
        title, symbolName, QStringLiteral("This screen is not available in this version yet."));
}

} // namespace

std::unique_ptr<Screen> DetailView::makeOverviewScreen(SidebarItem::Kind kind, const ShellContext& context)
{
    // Only the placeholder fallback below uses this item, for its title and symbol.
    const SidebarItem item = SidebarItem::overview(kind);
    using Kind = SidebarItem::Kind;
    switch (kind) {
    case Kind::bills:
        return std::make_unique<BillsView>(context);
    case Kind::budget:
        return std::make_unique<BudgetView>(context);
    case Kind::reports:
        return std::make_unique<ReportsView>(context);
    case Kind::dashboard:
        return std::make_unique<DashboardView>(context);
    case Kind::investing:
        return std::make_unique<InvestingView>(context);
    case Kind::goals:
        return std::make_unique<GoalsView>(context);
    case Kind::categories:
        return std::make_unique<CategoriesView>(context);
    // An account has no overview screen, so it falls through to the placeholder.
    case Kind::account:
        break;
    }
    return notYetBuilt(item.title(), item.symbolName());
}

std::unique_ptr<Screen> DetailView::makeAccountScreen(const Account& account, const ShellContext& context)
{
    // Captures the context by value, so the screen can start a statement import later without
    // holding this view.
    auto importStatement = [context] { FileActions::importTransactions(context); };
    // This is the split that makes showSelection() replace the screen when an account's type
    // crosses between investment and other kinds.
    if (isInvestment(account.type)) {
        return std::make_unique<InvestmentAccountView>(account, context, importStatement);
    }
    return std::make_unique<RegisterView>(account, context, importStatement);
}

std::unique_ptr<Screen> DetailView::makeMissingAccountScreen()
{
    return std::make_unique<PlaceholderScreen>(QStringLiteral("No Account Selected"),
        QStringLiteral("building.columns"), QStringLiteral("Choose an account in the sidebar."));
}

DetailView::DetailView(ShellContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(m_context.appState, &AppState::selectionChanged, this, &DetailView::route);
    // An account may be deleted or change kind under its screen.
    connect(m_context.store, &LibraryStore::indexChanged, this, [this] {
        // Only an account selection can be invalidated by an index change. Overview selections are
        // not rerouted here.
        if (m_context.appState->selectedAccountID()) {
            route();
        }
    });
    route();
}

DetailView::~DetailView() = default;

Screen* DetailView::show(std::unique_ptr<Screen> made, Screen* existing)
{
    // Callers pass a null `made` whenever `existing` is set, so nothing is built for a screen that
    // is reused.
    if (existing) {
        setCurrent(existing);
        return existing;
    }
    Screen* screen = made.release();
    m_stack->addWidget(screen);
    setCurrent(screen);
    return screen;
}

void DetailView::route()
{
    // The window's own focus widget: a sheet over the window holds the application's focus.
    QWidget* focus = window()->focusWidget();
    // Read before the switch, because afterwards the old screen may be hidden or dropped.
    const bool heldKeyboard = focus && isAncestorOf(focus);
    const QPointer<QWidget> held = focus;
    showSelection();
    // A screen dropped with the keyboard in it (another account's, say) leaves it nowhere, or to
    // the window's first stop once the window is active again: it goes to the screen shown now.
    // So does a control the change took away elsewhere (the old screen's toolbar items), which
    // would hand it on to the sidebar.
    const bool takenAway = focus && (!held || !held->isVisibleTo(window()) || held->focusPolicy() == Qt::NoFocus);
    // Focus elsewhere in the window, such as the sidebar, is left where it is.
    if ((heldKeyboard || takenAway) && m_current) {
        m_current->keepKeyboard();
    }
}

void DetailView::showSelection()
{
    const SidebarItem item
        = m_context.appState->selection().value_or(SidebarItem::overview(SidebarItem::Kind::dashboard));
    if (!item.isAccount()) {
        // An investment account's view starts over when the user comes back to it.
        if (m_accountScreen && m_accountScreenIsInvestment) {
            dropAccountScreen();
        }
        const int key = static_cast<int>(item.kind);
        Screen* existing = m_overviews.value(key);
        m_overviews.insert(key, show(existing ? nullptr : makeOverviewScreen(item.kind, m_context), existing));
        return;
    }
    const QHash<QUuid, Account>& accounts = m_context.store->index()->accounts();
    const auto found = accounts.constFind(item.accountID);
    // An unknown or deleted account ID shows the shared placeholder; the kept account screen is
    // left in place.
    const Account* account = found == accounts.cend() ? nullptr : &*found;
    if (!account) {
        m_missingAccount = show(m_missingAccount ? nullptr : makeMissingAccountScreen(), m_missingAccount);
        return;
    }
    const bool investment = isInvestment(account->type);
    // A different account, or the same account whose type changed kind, needs a new screen. The
    // same account of the same kind keeps its screen, for example after an index change.
    if (m_accountScreen && (m_accountScreenID != account->id || m_accountScreenIsInvestment != investment)) {
        // Another account: its screen starts over.
        dropAccountScreen();
    }
    m_accountScreenID = account->id;
    m_accountScreenIsInvestment = investment;
    m_accountScreen = show(m_accountScreen ? nullptr : makeAccountScreen(*account, m_context), m_accountScreen);
}

void DetailView::dropAccountScreen()
{
    // Cleared first so currentScreen() does not return the screen being removed, and the next
    // setCurrent() emits.
    if (m_current == m_accountScreen) {
        m_current = nullptr;
    }
    m_stack->removeWidget(m_accountScreen);
    // Deleted on a later event-loop turn, so code still on the call stack that uses the screen
    // does not meet a destroyed object.
    m_accountScreen->deleteLater();
    m_accountScreen = nullptr;
}

void DetailView::setCurrent(Screen* screen)
{
    m_stack->setCurrentWidget(screen);
    // The stack is always set, but listeners hear only of an actual change of screen.
    if (m_current == screen) {
        return;
    }
    m_current = screen;
    emit currentScreenChanged(screen);
}

} // namespace tobaru
