/*
 * Builds the dashboard screen and keeps it in step with the library store. The constructor lays
 * out a scrolling page with a header, then a grid of seven cards. It connects each card's requests
 * to a sidebar selection, an edit or new-account sheet, or bill entry, and ties refreshes to the
 * store's indexChanged signal through refreshOn. Each refresh works out one DashboardFigures from
 * the current index, clock and currency. It then either shows the grid and hands each card its
 * part, or shows the add-first-account invitation, which is built on the first refresh that finds
 * no accounts.
 */
#include "DashboardView.h"

#include "AlertsCard.h"
#include "BudgetSummaryCard.h"
#include "CashFlowCard.h"
#include "DashboardGrid.h"
#include "NetWorthCard.h"
#include "RecentTransactionsCard.h"
#include "SpendingCard.h"
#include "UpcomingBillsCard.h"
#include "frame/AppState.h"
#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/ScreenPage.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "planning/BillsSchedule.h"
#include "store/LibraryStore.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

// The page gets its parts in order: header first, then the grid. A later refresh may add the
// invitation after them.
DashboardView::DashboardView(const ShellContext& context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("dashboardView"));
    setAccessibleName(QStringLiteral("Dashboard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_page = new ScreenPage;
    // An always-visible scroll bar keeps the page's width the same whether or not the cards
    // outgrow the view.
    m_page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(m_page);
    m_page->addPart(makeHeader());

    // The cards start empty and get their figures only from refresh.
    m_grid = new DashboardGrid;
    m_netWorth = new NetWorthCard;
    m_cashFlow = new CashFlowCard;
    m_spending = new SpendingCard;
    m_upcoming = new UpcomingBillsCard;
    m_budget = new BudgetSummaryCard;
    m_alerts = new AlertsCard;
    m_recent = new RecentTransactionsCard;
    // The grid takes the cards in this order, one addCard call each.
    for (QWidget* card : std::initializer_list<QWidget*> {
             m_netWorth, m_cashFlow, m_spending, m_upcoming, m_budget, m_alerts, m_recent}) {
        m_grid->addCard(card);
    }
    // The Reports, See All and Open Budget links each select a fixed overview in the sidebar,
    // while an alert selects whatever item it carries.
    connect(m_spending, &SpendingCard::reportsRequested, this,
        [this] { select(SidebarItem::overview(SidebarItem::Kind::reports)); });
    connect(m_upcoming, &UpcomingBillsCard::seeAllRequested, this,
        [this] { select(SidebarItem::overview(SidebarItem::Kind::bills)); });
    connect(m_upcoming, &UpcomingBillsCard::enterRequested, this, &DashboardView::enter);
    connect(m_budget, &BudgetSummaryCard::openBudgetRequested, this,
        [this] { select(SidebarItem::overview(SidebarItem::Kind::budget)); });
    connect(m_alerts, &AlertsCard::targetRequested, this, &DashboardView::select);
    // A recent transaction opens the edit sheet for its id through the shared app state; the
    // sidebar selection stays as it is.
    connect(m_recent, &RecentTransactionsCard::transactionRequested, this,
        [this](const QUuid& id) { m_context.appState->setSheet(ActiveSheet::editTransaction(id)); });

    // The invitation to add a first account is made only for a library without one. It takes
    // the grid's place as a part of its own, so the hidden grid's height is not kept for it.
    m_page->addPart(m_grid);

    // Marking the screen stale at once means the greeting, date and cards are first filled by
    // refresh; until then the labels hold empty text.
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    markStale();
}

// Creates the greeting and date labels with empty text and stores them in m_greeting and m_date,
// which refresh writes to, so this must run before any refresh.
QWidget* DashboardView::makeHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The greeting is title2 scaled by 1.4 and bold, so it stands above the card titles.
    QFont large = Typography::scaled(Typography::title2(), 1.4);
    large.setWeight(QFont::Bold);
    m_greeting = TextLabel::make(QString(), large);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_date = TextLabel::secondary(QString(), Typography::body());
    m_date->setObjectName(QStringLiteral("today"));
    layout->addWidget(m_greeting);
    layout->addWidget(m_date);
    return header;
}

// Builds the invitation and keeps it in m_empty. Refresh calls this only while m_empty is null, so
// at most one invitation is ever made. The stretches above and below centre its content within the
// 360-pixel minimum height.
QWidget* DashboardView::makeEmptyState()
{
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("addFirstAccount"));
    m_empty->setMinimumHeight(360);
    auto* layout = new QVBoxLayout(m_empty);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    Icons::setSymbol(*symbol, QStringLiteral("building.columns"), 48, Color::Shade::secondary);
    layout->addWidget(symbol);
    QFont titleFont = Typography::title2();
    titleFont.setWeight(QFont::Bold);
    QLabel* title = TextLabel::make(QStringLiteral("Add Your First Account"), titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* description = TextLabel::secondary(QStringLiteral("Add chequing, savings, credit card, investment and "
                                                              "loan accounts to see your complete financial picture."),
        Typography::body());
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    layout->addWidget(description);
    m_addAccount = new QPushButton(QStringLiteral("Add Account…"));
    m_addAccount->setObjectName(QStringLiteral("addAccount"));
    // Being the default button lets Return press it, which startingControl relies on when it hands
    // this button the keyboard.
    m_addAccount->setDefault(true);
    // The prominent style of the kit's default button: filled with the accent, and marked inside
    // its fill while it holds the keyboard, where a ring in the accent would not show. Roomy, as
    // the welcome's buttons are.
    m_addAccount->setMinimumSize(m_addAccount->sizeHint() + QSize(24, 6));
    connect(
        m_addAccount, &QPushButton::clicked, this, [this] { m_context.appState->setSheet(ActiveSheet::newAccount()); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_addAccount);
    buttonRow->addStretch(1);
    layout->addSpacing(6);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
    return m_empty;
}

void DashboardView::showEvent(QShowEvent* event)
{
    // The greeting and the date follow the clock each time the screen comes back.
    markStale();
    Screen::showEvent(event);
}

QWidget* DashboardView::startingControl()
{
    // A library without accounts has one thing to do: add the first. The filled button is the one
    // Return presses.
    return m_figures.hasAccounts ? nullptr : m_addAccount;
}

void DashboardView::refresh()
{
    // The index, calendar and instant are read once, so the greeting, the date and every card come
    // from one snapshot and one moment.
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const Calendar calendar = m_context.clock->calendar();
    const Instant now = m_context.clock->now();
    const QString currency = m_context.currencyCode();
    const Formatting formatting;

    // The greeting and date are set before the accounts check, so they update even while the
    // invitation shows.
    m_greeting->setText(DashboardFigures::greeting(now, calendar));
    m_date->setText(DashboardFigures::dateLine(now, calendar, formatting));

    // With no accounts, the first such refresh makes the invitation. Later refreshes only switch
    // which of the grid and the invitation is visible. For example, when the last account is
    // deleted, the grid hides and the existing m_empty shows again.
    m_figures = DashboardFigures::make(*index, now, calendar, currency, formatting);
    if (!m_figures.hasAccounts && !m_empty) {
        m_page->addPart(makeEmptyState());
    }
    m_grid->setVisible(m_figures.hasAccounts);
    // This check comes after the invitation may have been made, so a new invitation gets its
    // visibility on the same pass.
    if (m_empty) {
        m_empty->setVisible(!m_figures.hasAccounts);
    }
    // The invitation is centred in the room under the header.
    m_page->setFillingPart(m_figures.hasAccounts ? nullptr : m_empty);
    // With no accounts the cards are left alone; they keep their last figures while hidden.
    if (!m_figures.hasAccounts) {
        return;
    }
    m_netWorth->setFigures(m_figures.netWorth, currency, calendar, formatting);
    m_cashFlow->setFigures(m_figures.cashFlow, currency, calendar, formatting);
    m_spending->setFigures(m_figures.spending, currency, formatting);
    m_upcoming->setFigures(m_figures.upcoming, currency, formatting);
    m_budget->setFigures(m_figures.budget, currency, formatting);
    m_alerts->setAlerts(m_figures.alerts);
    m_recent->setRows(m_figures.recent, currency, formatting);
}

void DashboardView::enter(const ScheduledTransaction& reminder)
{
    // The due date comes from the copy the card captured when it drew the row, not from the store,
    // so the request names the occurrence that row showed.
    BillsSchedule::enter(*m_context.store, {reminder, reminder.nextDate}, m_context.clock->calendar());
}

void DashboardView::select(SidebarItem item)
{
    m_context.appState->setSelection(item);
}

} // namespace tobaru
