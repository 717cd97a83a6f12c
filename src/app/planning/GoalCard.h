#pragma once

#include "frame/ShellContext.h"
#include "kit/Card.h"
#include "model/SavingsGoal.h"

#include <functional>

class QLabel;
class QPushButton;

namespace tobaru
{

class CircularGauge;
class MoneyText;

// One savings goal: a progress ring, saved against target, the target month, a line of
// advice, and buttons to edit it or to record a contribution.
class GoalCard : public Card
{
    Q_OBJECT
public:
    GoalCard(
        const SavingsGoal& goal, ShellContext context, std::function<void()> onContribute, QWidget* parent = nullptr);

    const SavingsGoal& goal() const { return m_goal; }
    CircularGauge* gauge() const { return m_gauge; }
    MoneyText* savedText() const { return m_saved; }
    QLabel* targetAmountLabel() const { return m_of; }
    // Hidden without a target date.
    QLabel* targetDateLabel() const { return m_targetDate; }
    // "Goal reached!" or the monthly advice; hidden when there is none.
    QLabel* adviceLabel() const { return m_advice; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* contributeButton() const { return m_contribute; }

private:
    SavingsGoal m_goal;
    CircularGauge* m_gauge = nullptr;
    MoneyText* m_saved = nullptr;
    QLabel* m_of = nullptr;
    QLabel* m_targetDate = nullptr;
    QLabel* m_advice = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_contribute = nullptr;
};

} // namespace tobaru
