/*
 * Builds the bar under the register and refreshes it from RegisterTotals. The constructor puts a
 * divider above a row of titled amounts (cleared, today, ending, available credit), then a
 * stretch, then the selection count and sum. addItem makes each titled amount and names it after
 * its title, which is how figure finds it again. show keeps a copy of the totals, pushes currency
 * and formatting into every amount, sets the values, and hides the credit item and the selection
 * pair when they do not apply.
 */
#include "RegisterFooter.h"

#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// A plain-text label in the secondary shade, used for the item titles and the selected count.
QLabel* secondaryLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    return label;
}

} // namespace

RegisterFooter::RegisterFooter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("registerFooter"));
    setFont(Typography::callout());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    outer->addWidget(divider);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 9, 16, 9);
    bar->setSpacing(28);
    outer->addLayout(bar);

    // addItem hands back the new container through item. Each container is added to the bar right
    // after its call, before the next call overwrites item.
    QWidget* item = nullptr;
    m_cleared = addItem(QStringLiteral("Cleared"), item);
    bar->addWidget(item);
    m_today = addItem(QStringLiteral("Today"), item);
    bar->addWidget(item);
    m_ending = addItem(QStringLiteral("Ending"), item);
    bar->addWidget(item);
    // The credit container is kept in m_availableItem so that show can hide it when the totals
    // carry no available credit.
    m_available = addItem(QStringLiteral("Available Credit"), m_availableItem);
    bar->addWidget(m_availableItem);
    bar->addStretch(1);
    m_selected = secondaryLabel(QString());
    m_selected->setObjectName(QStringLiteral("selectedCount"));
    bar->addWidget(m_selected);
    m_sum = new MoneyText(Decimal(), true, false);
    m_sum->setObjectName(QStringLiteral("selectionSum"));
    QFont semibold = m_sum->font();
    semibold.setWeight(QFont::DemiBold);
    m_sum->setFont(Typography::withMonospacedDigits(semibold));
    bar->addWidget(m_sum);
    // These stay hidden until show decides otherwise: the credit item needs a value, and the count
    // and sum need a selection.
    m_availableItem->hide();
    m_selected->hide();
    m_sum->hide();
}

MoneyText* RegisterFooter::addItem(const QString& title, QWidget*& item)
{
    item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(secondaryLabel(title));
    auto* amount = new MoneyText(Decimal(), true, false);
    // The object name is the title, for example "Today", which figure compares against.
    amount->setObjectName(title);
    QFont medium = amount->font();
    medium.setWeight(QFont::Medium);
    amount->setFont(Typography::withMonospacedDigits(medium));
    row->addWidget(amount);
    return amount;
}

MoneyText* RegisterFooter::figure(const QString& title) const
{
    // m_sum is not searched, since it has no title; it is reached through selectionSum.
    for (MoneyText* amount : {m_cleared, m_today, m_ending, m_available}) {
        if (amount->objectName() == title) {
            return amount;
        }
    }
    return nullptr;
}

void RegisterFooter::show(const RegisterTotals& totals, const QString& currencyCode, const Formatting& formatting)
{
    m_totals = totals;
    for (MoneyText* amount : {m_cleared, m_today, m_ending, m_available, m_sum}) {
        amount->setFormatting(formatting);
        amount->setCurrencyCode(currencyCode);
    }
    m_cleared->setAmount(totals.cleared);
    m_today->setAmount(totals.today);
    m_ending->setAmount(totals.ending);
    // With no credit value the amount is set to zero and its whole item is hidden.
    m_available->setAmount(totals.availableCredit.value_or(Decimal()));
    m_availableItem->setVisible(totals.availableCredit.has_value());
    m_selected->setText(QStringLiteral("%1 selected").arg(totals.selectedCount));
    m_sum->setAmount(totals.selectionSum);
    m_selected->setVisible(totals.selectedCount > 0);
    m_sum->setVisible(totals.selectedCount > 0);
}

} // namespace tobaru
