/*
 * A popup that reads an amount and reports it signed through a callback: Add passes it as typed,
 * Withdraw passes it negated. The buttons follow whether the field's text can be read, and every
 * hide, however caused, emits closed.
 */
#include "ContributionPopover.h"

#include "kit/AmountField.h"
#include "kit/DefaultKeys.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

ContributionPopover::ContributionPopover(
    const QString& goalName, const Decimal& amount, std::function<void(const Decimal&)> onAdjust, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_amount(new AmountField(QStringLiteral("Amount")))
    , m_withdraw(new QPushButton(QStringLiteral("Withdraw")))
    , m_add(new QPushButton(QStringLiteral("Add")))
    , m_onAdjust(std::move(onAdjust))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(280);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Contribute to ") + goalName);
    // Plain text, so a goal name containing markup characters is shown exactly as typed.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Typography::headline());
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_amount->setValue(amount);
    m_amount->setPlaceholderText(QStringLiteral("Amount"));
    layout->addWidget(m_amount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_withdraw);
    buttons->addWidget(m_add);
    m_add->setDefault(true);
    m_add->setAutoDefault(true);
    layout->addLayout(buttons);
    // Return in the field adds; on a button it presses that one, drawn as the default meanwhile.
    new DefaultKeys(this, m_add, nullptr);

    connect(m_withdraw, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_add, &QPushButton::clicked, this, [this] { finish(false); });
    // textEdited fires only when the user types, so setting the starting value above leaves the
    // buttons enabled.
    connect(m_amount, &QLineEdit::textEdited, this, &ContributionPopover::refreshButtons);
}

void ContributionPopover::refreshButtons()
{
    // An amount that cannot be read is never replaced by the last one that could.
    const bool readable = !m_amount->hasUnreadableText();
    m_add->setEnabled(readable);
    m_withdraw->setEnabled(readable);
    m_amount->setToolTip(readable ? QString() : QStringLiteral("Enter an amount, such as 100.00."));
}

void ContributionPopover::finish(bool negate)
{
    if (m_amount->hasUnreadableText()) {
        return;
    }
    // The typed text is committed before value() is read; for example, 50 with Withdraw passes
    // -50.
    m_amount->commit();
    const Decimal amount = negate ? -m_amount->value() : m_amount->value();
    // The callback is copied before close(), so it is still called from a local even if closing
    // ends up destroying the popover.
    auto onAdjust = m_onAdjust;
    close();
    onAdjust(amount);
}

void ContributionPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace tobaru
