/*
 * Lists upcoming reminders as rows with an icon, payee, caption, amount and an Enter button, which
 * emits enterRequested with a copy of its reminder. setFigures rebuilds the list only when the
 * rows or the currency change, and shows an empty text instead when there are none. Keyboard focus
 * is tracked per payment, keyed by reminder id and due date. After Enter moves a reminder to its
 * next date, its old key is gone, so KeyboardRows gives the keyboard to the row now in that place.
 */
#include "UpcomingBillsCard.h"

#include "CardParts.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/Icons.h"
#include "kit/KeyboardRows.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// One due date of one reminder: the keyboard and a double-click follow it, not a row.
QString payment(const DashboardFigures::UpcomingRow& row)
{
    // The key is the reminder's id text, a space, then its nextDate in microseconds, so the same
    // reminder at a later due date gets a different key.
    return row.item.id.toString() + u' ' + QString::number(row.item.nextDate.microseconds());
}

} // namespace

UpcomingBillsCard::UpcomingBillsCard(QWidget* parent)
    : Card(QStringLiteral("Upcoming Bills & Income"), QStringLiteral("calendar.badge.clock"), parent)
{
    setObjectName(QStringLiteral("upcomingBillsCard"));
    m_seeAll = CardParts::linkButton(QStringLiteral("See All"));
    connect(m_seeAll, &QPushButton::clicked, this, &UpcomingBillsCard::seeAllRequested);
    setAccessory(m_seeAll);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty = CardParts::emptyText(QStringLiteral("Nothing due in the next two weeks."), 80);
    column->addWidget(m_empty);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    column->addWidget(m_list);
    setContent(content);
}

void UpcomingBillsCard::setFigures(
    const QList<DashboardFigures::UpcomingRow>& rows, const QString& currencyCode, const Formatting& formatting)
{
    // m_filled makes the first call build even with no rows, so the empty text is shown then.
    if (m_filled && rows == m_rows && currencyCode == m_currencyCode) {
        return;
    }
    m_filled = true;
    // The keyboard stays with its row's payment, or goes to the row in its place once Enter
    // recorded it.
    const auto buttons = [this] { return QList<QWidget*>(m_enterButtons.begin(), m_enterButtons.end()); };
    const auto payments = [this] {
        QStringList keys;
        for (const DashboardFigures::UpcomingRow& row : m_rows) {
            keys.append(payment(row));
        }
        return keys;
    };
    // The focus place and the old keys come from the rows still on screen, so they must be read
    // before m_rows is replaced.
    const std::optional<KeyboardRows::Place> keyboard = KeyboardRows::find(buttons(), payments());
    const QStringList before = payments();
    m_rows = rows;
    m_currencyCode = currencyCode;
    // Exactly one of the empty text and the list is visible.
    m_empty->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
    CardParts::clear(*m_listLayout);
    m_enterButtons.clear();

    const QFont captionFont = Typography::caption();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DashboardFigures::UpcomingRow& row = rows[i];
        auto* line = new QWidget;
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(12);

        auto* symbol = new QLabel;
        // The icon is as tall as a title2 line and drawn at the device pixel ratio, so it stays
        // sharp.
        const int symbolSize = QFontMetrics(Typography::title2()).height();
        symbol->setPixmap(Icons::pixmap(row.symbolName, symbolSize, row.tint, devicePixelRatioF()));
        layout->addWidget(symbol);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        FittedLabel* payee = CardParts::name(row.item.payee, Typography::body());
        payee->setObjectName(QStringLiteral("payee"));
        // Overdue rows get a red caption; the rest get the secondary shade.
        FittedLabel* caption = row.overdue ? CardParts::name(row.caption, captionFont, Color::red())
                                           : CardParts::name(row.caption, captionFont, Color::Shade::secondary);
        texts->addWidget(payee);
        texts->addWidget(caption);
        layout->addLayout(texts, 1);

        auto* amount = new MoneyText(row.item.amount, false, true);
        amount->setCurrencyCode(currencyCode);
        amount->setFormatting(formatting);
        amount->setFont(Typography::withMonospacedDigits(Typography::body()));
        amount->setKeepsWhole(true);
        layout->addWidget(amount);

        auto* enter = new QPushButton(QStringLiteral("Enter"));
        enter->setFont(Typography::caption());
        // enterRefusal is an optional reason. When it is set, the button is disabled and the
        // reason becomes its tooltip; when it is empty, the button works and gets the default
        // tooltip.
        enter->setEnabled(!row.enterRefusal);
        enter->setToolTip(row.enterRefusal.value_or(QStringLiteral("Record this payment in the register")));
        // The reminder is copied by value into the lambda, so the request still carries the row's
        // data after m_rows is replaced.
        const ScheduledTransaction reminder = row.item;
        connect(enter, &QPushButton::clicked, this, [this, reminder] { emit enterRequested(reminder); });
        layout->addWidget(enter);
        if (row.enterRefusal) {
            // A disabled button shows no tooltip, so the row carries the explanation too.
            line->setToolTip(*row.enterRefusal);
        }
        m_enterButtons.append(enter);

        m_listLayout->addWidget(line);
        // Dividers go only between rows: n rows get n minus one dividers.
        if (i + 1 < rows.size()) {
            m_listLayout->addWidget(CardParts::divider());
        }
    }
    KeyboardRows::noteSlid(before, buttons(), payments());
    // See All is passed here, where the recent transactions card passes null.
    KeyboardRows::giveBack(keyboard, buttons(), payments(), m_seeAll);
}

} // namespace tobaru
