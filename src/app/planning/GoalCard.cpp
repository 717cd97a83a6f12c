/*
 * Lays out one savings goal as a card. A progress ring and the figures sit in one row, an advice
 * line goes below, and a Contribute button comes last, with Edit in the card's accessory slot.
 * Every value is computed once in the constructor from the goal, the clock and the currency code.
 */
#include "GoalCard.h"

#include "frame/AppState.h"
#include "kit/CircularGauge.h"
#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "planning/GoalProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Secondary labels take the palette's placeholder colour for their faded look.
QLabel* plainLabel(const QString& text, const QFont& font, bool secondary)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (secondary) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

} // namespace

GoalCard::GoalCard(const SavingsGoal& goal, ShellContext context, std::function<void()> onContribute, QWidget* parent)
    : Card(goal.name, goal.symbolName, parent)
    , m_goal(goal)
    , m_gauge(new CircularGauge)
{
    setTitleKeepsWhole(false);
    const Formatting formatting;
    const QString currencyCode = context.currencyCode();
    // The time and the calendar are read once, so the target text and the advice reflect the
    // moment the card is built.
    const Instant now = context.clock->now();
    const Calendar calendar = context.clock->calendar();

    m_edit = new QPushButton(QStringLiteral("Edit"));
    m_edit->setFlat(true);
    m_edit->setCursor(Qt::PointingHandCursor);
    // Room for the focus ring round the whole button, clear of the letters.
    m_edit->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; padding: 3px 4px; }"));
    connect(m_edit, &QPushButton::clicked, this,
        [appState = context.appState, id = goal.id] { appState->setSheet(ActiveSheet::goal(id)); });
    setAccessory(m_edit);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    m_gauge->setValue(goal.progress());
    m_gauge->setLabel(formatting.percent(goal.progress()));
    // Example: a progress of 1.0 or more turns the ring green; 0.4 tints it with the active
    // highlight colour.
    m_gauge->setTint(goal.progress() >= 1.0 ? Color::green() : palette().color(QPalette::Active, QPalette::Highlight));
    m_gauge->setToolTip(QStringLiteral("Progress"));
    row->addWidget(m_gauge, 0, Qt::AlignVCenter);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(4);
    m_saved = new MoneyText(goal.saved, true, false);
    m_saved->setCurrencyCode(currencyCode);
    QFont savedFont = Typography::title2();
    savedFont.setWeight(QFont::DemiBold);
    m_saved->setFont(Typography::withMonospacedDigits(savedFont));
    figures->addWidget(m_saved);
    m_of = plainLabel(QStringLiteral("of ") + formatting.currency(goal.target, currencyCode), Typography::body(), true);
    figures->addWidget(m_of);
    m_targetDate = plainLabel(GoalProgress::targetText(goal, calendar, formatting), Typography::caption(), true);
    // Only ever hidden here: shown before the card holds it, the label would be a window of its
    // own for a moment, taking the keyboard's window from the main one.
    if (!goal.targetDate) {
        m_targetDate->hide();
    }
    figures->addWidget(m_targetDate);
    row->addLayout(figures, 1);
    column->addLayout(row);

    auto* adviceRow = new QHBoxLayout;
    adviceRow->setSpacing(6);
    m_advice = plainLabel(QString(), Typography::callout(), true);
    m_advice->setWordWrap(true);
    // The advice decides this row. Reached adds a green party icon and a fixed message.
    // saveMonthly shows the computed monthly text. None hides the label, which stays in the
    // layout.
    switch (GoalProgress::advice(goal, now, calendar)) {
    case GoalProgress::Advice::reached: {
        auto* party = new QLabel;
        party->setPixmap(Icons::pixmap(u"party.popper", 16, Color::green(), devicePixelRatioF()));
        adviceRow->addWidget(party);
        m_advice->setText(QStringLiteral("Goal reached!"));
        // WindowText replaces the placeholder role set by plainLabel, and the style sheet then
        // draws the text green.
        m_advice->setForegroundRole(QPalette::WindowText);
        m_advice->setStyleSheet(QStringLiteral("color: %1").arg(Color::green().name()));
        break;
    }
    case GoalProgress::Advice::saveMonthly:
        m_advice->setText(GoalProgress::adviceText(goal, now, calendar, currencyCode, formatting));
        break;
    case GoalProgress::Advice::none:
        m_advice->hide();
        break;
    }
    adviceRow->addWidget(m_advice, 1);
    column->addLayout(adviceRow);

    m_contribute = new QPushButton(Icons::icon(u"plus.circle"), QStringLiteral("Contribute…"));
    m_contribute->setFlat(true);
    // The caller's callback runs directly on click; the card opens nothing itself.
    connect(m_contribute, &QPushButton::clicked, this, std::move(onContribute));
    column->addWidget(m_contribute, 0, Qt::AlignLeft);
    setContent(body);
}

} // namespace tobaru
