#pragma once

#include "kit/Formatting.h"
#include "register/RegisterTotals.h"

#include <QWidget>

class QLabel;

namespace tobaru
{

class MoneyText;

// The bar under the register: the cleared, today's and ending balances and, for an account
// with a credit limit, the credit still available; at the right, while rows are selected,
// their number and signed sum.
class RegisterFooter : public QWidget
{
    Q_OBJECT
public:
    explicit RegisterFooter(QWidget* parent = nullptr);

    void show(const RegisterTotals& totals, const QString& currencyCode, const Formatting& formatting);
    const RegisterTotals& totals() const { return m_totals; }

    MoneyText* figure(const QString& title) const;
    QLabel* selectedLabel() const { return m_selected; }
    MoneyText* selectionSum() const { return m_sum; }

private:
    MoneyText* addItem(const QString& title, QWidget*& item);

    RegisterTotals m_totals;
    MoneyText* m_cleared = nullptr;
    MoneyText* m_today = nullptr;
    MoneyText* m_ending = nullptr;
    MoneyText* m_available = nullptr;
    QWidget* m_availableItem = nullptr;
    QLabel* m_selected = nullptr;
    MoneyText* m_sum = nullptr;
};

} // namespace tobaru
