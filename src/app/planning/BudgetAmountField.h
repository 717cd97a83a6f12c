#pragma once

#include "kit/AmountField.h"

#include <QUuid>

namespace tobaru
{

class LibraryStore;

// A category's budget typed in place. Return and leaving the field each commit what was
// typed, once: an amount equal to the budget records nothing, 0 or less removes the entry.
// A budget changed elsewhere (an undo, an auto-fill) shows at once unless the user is
// typing here.
class BudgetAmountField : public AmountField
{
    Q_OBJECT
public:
    BudgetAmountField(const QUuid& categoryID, LibraryStore* store, QWidget* parent = nullptr);

    const QUuid& categoryID() const { return m_categoryID; }
    const Decimal& budget() const { return m_budget; }
    void setBudget(const Decimal& budget);

private:
    void finishEditing();

    QUuid m_categoryID;
    LibraryStore* m_store;
    Decimal m_budget;
};

} // namespace tobaru
