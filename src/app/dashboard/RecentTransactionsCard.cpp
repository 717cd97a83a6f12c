/*
 * Lists recent transactions as clickable rows and rebuilds them whenever setRows gets different
 * rows or a different currency. Each row is a RowButton with the payee, a caption and the amount,
 * and a click emits transactionRequested with the transaction's id. Around each rebuild,
 * KeyboardRows records which row held the keyboard, keyed by transaction id, and returns focus
 * after the old buttons are replaced.
 */
#include "RecentTransactionsCard.h"

#include "CardParts.h"
#include "RowButton.h"
#include "kit/ChoiceKeys.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/KeyboardRows.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

RecentTransactionsCard::RecentTransactionsCard(QWidget* parent)
    : Card(QStringLiteral("Recent Transactions"), QStringLiteral("list.bullet.rectangle"), parent)
{
    setObjectName(QStringLiteral("recentTransactionsCard"));
    auto* content = new QWidget;
    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    setContent(content);
}

void RecentTransactionsCard::setRows(
    const QList<DashboardFigures::RecentRow>& rows, const QString& currencyCode, const Formatting& formatting)
{
    // m_filled makes the first call always build. Without it, a first call with no rows and an
    // empty currency would equal the initial state and be skipped, leaving the card blank.
    if (m_filled && rows == m_rows && currencyCode == m_currencyCode) {
        return;
    }
    m_filled = true;
    // The keyboard stays with its entry after an edit, or goes to the row in its place.
    const auto buttons = [this] { return QList<QWidget*>(m_buttons.begin(), m_buttons.end()); };
    const auto entries = [this] {
        QStringList keys;
        for (const DashboardFigures::RecentRow& row : m_rows) {
            keys.append(row.transaction.id.toString());
        }
        return keys;
    };
    // The keyboard place and the old keys are read from the old rows and buttons, so they must be
    // taken before m_rows is replaced.
    const std::optional<KeyboardRows::Place> keyboard = KeyboardRows::find(buttons(), entries());
    const QStringList before = entries();
    m_rows = rows;
    m_currencyCode = currencyCode;
    // Old rows and dividers go from the layout, and m_buttons is emptied to match, before the new
    // buttons are added.
    CardParts::clear(*m_listLayout);
    m_buttons.clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Transaction& transaction = rows[i].transaction;
        auto* button = new RowButton;
        button->row()->setContentsMargins(RowButton::ringRoom, 5, RowButton::ringRoom, 5);
        auto* texts = new QWidget;
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        FittedLabel* payee = CardParts::name(transaction.payee, Typography::body());
        payee->setObjectName(QStringLiteral("payee"));
        FittedLabel* caption = CardParts::name(rows[i].caption, Typography::caption(), Color::Shade::secondary);
        column->addWidget(payee);
        column->addWidget(caption);
        button->addPart(texts, 1);

        auto* amount = new MoneyText(transaction.amount);
        amount->setCurrencyCode(currencyCode);
        amount->setFormatting(formatting);
        amount->setFont(Typography::withMonospacedDigits(Typography::body()));
        amount->setKeepsWhole(true);
        // Only amounts above zero turn green; zero and negative amounts keep the default text
        // colour.
        if (transaction.amount > Decimal()) {
            Color::setTextColor(*amount, QPalette::WindowText, Color::green());
        }
        button->addPart(amount);

        const QUuid id = transaction.id;
        // The id is copied into the lambda, so a click still names its transaction after m_rows
        // changes.
        connect(button, &RowButton::clicked, this, [this, id] { emit transactionRequested(id); });
        m_listLayout->addWidget(button);
        m_buttons.append(button);
        // Dividers go only between rows: three rows get two dividers.
        if (i + 1 < rows.size()) {
            m_listLayout->addWidget(CardParts::divider());
        }
    }
    ChoiceKeys::join({m_buttons.begin(), m_buttons.end()}, false);
    KeyboardRows::noteSlid(before, buttons(), entries());
    // Null is passed where the bills card passes its See All button.
    KeyboardRows::giveBack(keyboard, buttons(), entries(), nullptr);
}

} // namespace tobaru
