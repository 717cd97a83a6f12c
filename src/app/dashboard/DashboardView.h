#pragma once

#include "DashboardFigures.h"
#include "frame/Screen.h"
#include "frame/ShellContext.h"

class QLabel;
class QPushButton;

namespace tobaru
{

class AlertsCard;
class BudgetSummaryCard;
class CashFlowCard;
class DashboardGrid;
class NetWorthCard;
class RecentTransactionsCard;
class ScreenPage;
class SpendingCard;
class UpcomingBillsCard;

// The first screen: a greeting with today's date, then seven cards that sum up the library,
// or, while the library has no account at all, an invitation to add the first one. It keeps
// no figures of its own: each refresh works them out once from the store's current index and
// hands every card its part; cards leave alone what has not changed.
class DashboardView : public Screen
{
    Q_OBJECT
public:
    explicit DashboardView(const ShellContext& context, QWidget* parent = nullptr);

    const DashboardFigures& figures() const { return m_figures; }
    QLabel* greetingLabel() const { return m_greeting; }
    QLabel* dateLabel() const { return m_date; }
    DashboardGrid* grid() const { return m_grid; }
    // Made when the library first shows without accounts; null until then.
    QWidget* emptyState() const { return m_empty; }
    QPushButton* addAccountButton() const { return m_addAccount; }
    ScreenPage* page() const { return m_page; }

    NetWorthCard* netWorthCard() const { return m_netWorth; }
    CashFlowCard* cashFlowCard() const { return m_cashFlow; }
    SpendingCard* spendingCard() const { return m_spending; }
    UpcomingBillsCard* upcomingBillsCard() const { return m_upcoming; }
    BudgetSummaryCard* budgetSummaryCard() const { return m_budget; }
    AlertsCard* alertsCard() const { return m_alerts; }
    RecentTransactionsCard* recentTransactionsCard() const { return m_recent; }

    // Records the next occurrence of `reminder`, a copy as its row showed it, as one undo step,
    // "Enter " and its payee; nothing happens once that date is no longer the reminder's next
    // (entered already by an earlier press) or while its account is missing.
    void enter(const ScheduledTransaction& reminder);

protected:
    void refresh() override;
    void showEvent(QShowEvent* event) override;
    QWidget* startingControl() override;

private:
    QWidget* makeHeader();
    QWidget* makeEmptyState();
    void select(SidebarItem item);

    ShellContext m_context;
    DashboardFigures m_figures;
    ScreenPage* m_page = nullptr;
    QLabel* m_greeting = nullptr;
    QLabel* m_date = nullptr;
    DashboardGrid* m_grid = nullptr;
    QWidget* m_empty = nullptr;
    QPushButton* m_addAccount = nullptr;
    NetWorthCard* m_netWorth = nullptr;
    CashFlowCard* m_cashFlow = nullptr;
    SpendingCard* m_spending = nullptr;
    UpcomingBillsCard* m_upcoming = nullptr;
    BudgetSummaryCard* m_budget = nullptr;
    AlertsCard* m_alerts = nullptr;
    RecentTransactionsCard* m_recent = nullptr;
};

} // namespace tobaru
