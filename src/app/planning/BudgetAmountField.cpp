#include "BudgetAmountField.h"

#include "BudgetPlan.h"
#include "store/LibraryStore.h"

#include <QFocusEvent>
#include <QHideEvent>

namespace tobaru
{

BudgetAmountField::BudgetAmountField(const QUuid& categoryID, LibraryStore* store, QWidget* parent)
    : AmountField(QStringLiteral("Budget"), parent)
    , m_categoryID(categoryID)
    , m_store(store)
{
    setObjectName(QStringLiteral("budgetAmountField"));
    setFixedWidth(110);
    // Runs after the field has taken in the typed text.
    connect(this, &QLineEdit::editingFinished, this, &BudgetAmountField::finishEditing);
}

void BudgetAmountField::setBudget(const Decimal& budget)
{
    m_budget = budget;
    if (hasFocus() && isModified()) {
        // The user is typing here: what they type wins when they commit.
        return;
    }
    // Showing the same amount again would drop the selection a Tab into the field made.
    if (budget == value() && !hasUnreadableText()) {
        return;
    }
    setValue(budget);
}

void BudgetAmountField::finishEditing()
{
    if (value() != m_budget) {
        BudgetPlan::commit(*m_store, m_categoryID, value(), m_budget);
    }
    // What the library now holds: the typed amount, or no entry after 0 or a negative one.
    setBudget(m_store->library().budget.value(m_categoryID));
}

void BudgetAmountField::focusOutEvent(QFocusEvent* event)
{
    AmountField::focusOutEvent(event);
    if (leavesField(*event)) {
        dropUnreadableText();
    }
}

void BudgetAmountField::hideEvent(QHideEvent* event)
{
    AmountField::hideEvent(event);
    // The screen was left; a minimised window comes back as it was.
    if (!event->spontaneous()) {
        dropUnreadableText();
    }
}

void BudgetAmountField::dropUnreadableText()
{
    if (hasUnreadableText()) {
        resetValue(m_budget);
    }
}

} // namespace tobaru
