#pragma once

#include "BudgetPlan.h"
#include "frame/Screen.h"
#include "frame/ShellContext.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace tobaru
{

class BudgetBar;
class BudgetTable;
class Metric;
class MoneyText;
class ScreenHeader;

// The monthly budget: one month at a time, every category's planned amount beside what came in
// or went out, income and spending totals, and what planned income leaves after planned
// spending. Amounts are typed into the table; the toolbar fills them from past months.
class BudgetView : public Screen
{
    Q_OBJECT
public:
    using Line = BudgetPlan::Line;

    explicit BudgetView(const ShellContext& context, QWidget* parent = nullptr);

    QList<QAction*> toolbarActions() const override;

    // The first instant of the month shown.
    Instant month() const { return m_month; }
    void shift(int months);
    void showThisMonth();
    bool showAllCategories() const { return m_showAll; }
    void setShowAllCategories(bool on);
    void autofill(int months);
    void clearBudget();

    QLabel* monthLabel() const { return m_monthLabel; }
    QPushButton* thisMonthButton() const { return m_thisMonth; }
    BudgetTable* spendingTable() const { return m_spending; }
    BudgetTable* incomeTable() const { return m_incomeTable; }
    Metric* leftToBudgetMetric() const { return m_left; }
    QAction* autoFillAction() const { return m_autoFill; }

protected:
    void refresh() override;

private:
    struct TotalsCard {
        Metric* actual = nullptr;
        MoneyText* budget = nullptr;
        BudgetBar* bar = nullptr;
    };

    QWidget* makeNavigator();
    QWidget* makeTotalsCard(const QString& title, const QColor& tint, TotalsCard& parts);
    void makeAutoFillMenu();

    ShellContext m_context;
    Instant m_month;
    bool m_showAll = false;

    ScreenHeader* m_header = nullptr;
    QLabel* m_monthLabel = nullptr;
    QPushButton* m_thisMonth = nullptr;
    TotalsCard m_incomeTotals;
    TotalsCard m_spendingTotals;
    Metric* m_left = nullptr;
    QCheckBox* m_showAllBox = nullptr;
    BudgetTable* m_spending = nullptr;
    BudgetTable* m_incomeTable = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_autoFill = nullptr;
};

} // namespace tobaru
