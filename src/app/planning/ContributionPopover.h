#pragma once

#include "money/Decimal.h"

#include <QFrame>
#include <QUuid>

#include <functional>

class QLabel;
class QPushButton;

namespace tobaru
{

class AmountField;

// The small popup that records a contribution to a goal or a withdrawal from it. Closing it
// any other way (Escape, a click outside) records nothing.
class ContributionPopover : public QFrame
{
    Q_OBJECT
public:
    // `onAdjust` receives the signed amount: the typed amount for Add, negated for Withdraw.
    ContributionPopover(const QString& goalName, const Decimal& amount, std::function<void(const Decimal&)> onAdjust,
        QWidget* parent = nullptr);

    AmountField* amountField() const { return m_amount; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* withdrawButton() const { return m_withdraw; }

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void finish(bool negate);
    void refreshButtons();

    AmountField* m_amount = nullptr;
    QPushButton* m_withdraw = nullptr;
    QPushButton* m_add = nullptr;
    std::function<void(const Decimal&)> m_onAdjust;
};

} // namespace tobaru
