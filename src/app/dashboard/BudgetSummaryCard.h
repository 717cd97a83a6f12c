#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tobaru
{

// This month's spending in the budgeted expense categories against their targets: the total
// with one bar, then the five categories that used the largest share of their target.
class BudgetSummaryCard : public Card
{
    Q_OBJECT
public:
    explicit BudgetSummaryCard(QWidget* parent = nullptr);

    void setFigures(const DashboardFigures::Budget& figures, const QString& currencyCode, const Formatting& formatting);

    QLabel* emptyState() const { return m_empty; }
    QPushButton* openBudgetButton() const { return m_openBudget; }
    // The percentage used, as shown; the names of the listed lines, in order.
    QString percentText() const;
    QStringList lineNames() const;

signals:
    void openBudgetRequested();

private:
    QPushButton* m_openBudget = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QLabel* m_percent = nullptr;
    QStringList m_lineNames;
    DashboardFigures::Budget m_figures;
    QString m_currencyCode;
    bool m_filled = false;
};

} // namespace tobaru
