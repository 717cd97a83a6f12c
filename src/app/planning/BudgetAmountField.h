#pragma once

#include "kit/AmountField.h"

#include <QUuid>

namespace tobaru
{

class LibraryStore;

// A category's budget typed in place. Return and leaving the field each commit what was
// typed, once: an amount equal to the budget records nothing, 0 or less removes the entry.
// A budget changed elsewhere (an undo, an auto-fill) shows at once unless the user is
// typing here. Text that is not an amount stays, in red, while the user is in the field;
// leaving it, or the screen, shows the budget in force again, as nothing was taken.
class BudgetAmountField : public AmountField
{
    Q_OBJECT
public:
    BudgetAmountField(const QUuid& categoryID, LibraryStore* store, QWidget* parent = nullptr);

    const QUuid& categoryID() const { return m_categoryID; }
    const Decimal& budget() const { return m_budget; }
    void setBudget(const Decimal& budget);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void finishEditing();
    void dropUnreadableText();

    QUuid m_categoryID;
    LibraryStore* m_store;
    Decimal m_budget;
};

} // namespace tobaru
