#include "GoalsView.h"

#include "frame/AppState.h"
#include "frame/PlaceholderScreen.h"
#include "frame/ScreenHeader.h"
#include "kit/AmountField.h"
#include "kit/FocusRules.h"
#include "kit/Icons.h"
#include "kit/KeyboardRows.h"
#include "kit/ScreenPage.h"
#include "money/Clock.h"
#include "planning/ContributionPopover.h"
#include "planning/GoalCard.h"
#include "planning/GoalProgress.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tobaru
{

namespace
{

constexpr int minimumColumnWidth = 300;
constexpr int gap = 18;
constexpr int margin = 24;

} // namespace

GoalsView::GoalsView(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_pages(new QStackedWidget)
    , m_scroll(new QScrollArea)
    , m_grid(new QWidget)
    , m_gridLayout(new QGridLayout(m_grid))
{
    setObjectName(QStringLiteral("goalsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScreenHeader(QStringLiteral("Savings Goals")));

    m_newGoal = new QAction(Icons::icon(u"plus"), QStringLiteral("New Goal"), this);
    connect(m_newGoal, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::goal(std::nullopt)); });

    auto* empty = new PlaceholderScreen(QStringLiteral("No Savings Goals"), QStringLiteral("target"),
        QStringLiteral("Set a target for an emergency fund, a trip or a down payment and track your progress."));
    empty->setMinimumHeight(420);
    m_emptyNewGoal = new QPushButton(QStringLiteral("New Goal…"));
    m_emptyNewGoal->setObjectName(QStringLiteral("emptyNewGoal"));
    m_emptyNewGoal->setDefault(true);
    connect(m_emptyNewGoal, &QPushButton::clicked, m_newGoal, &QAction::trigger);
    auto* emptyLayout = qobject_cast<QVBoxLayout*>(empty->layout());
    emptyLayout->insertWidget(emptyLayout->count() - 1, m_emptyNewGoal, 0, Qt::AlignHCenter);
    m_pages->addWidget(empty);

    m_gridLayout->setContentsMargins(margin, margin, margin, margin);
    m_gridLayout->setHorizontalSpacing(gap);
    m_gridLayout->setVerticalSpacing(gap);
    m_gridLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_grid);
    ScreenPage::keepScrollBarRoom(*m_scroll);
    m_scroll->viewport()->installEventFilter(this);
    m_pages->addWidget(m_scroll);
    layout->addWidget(m_pages, 1);

    m_midnight = new QTimer(this);
    m_midnight->setObjectName(QStringLiteral("midnight"));
    m_midnight->setSingleShot(true);
    connect(m_midnight, &QTimer::timeout, this, &Screen::markStale);

    // The goal a New Goal sheet makes, however the sheet was opened, is known by the goals there
    // were as it opened (see rebuild()).
    connect(m_context.appState, &AppState::sheetChanged, this, [this] {
        if (m_context.appState->sheet() != ActiveSheet::goal(std::nullopt)) {
            m_goalsBeforeSheet.reset();
        } else if (!m_goalsBeforeSheet) {
            m_goalsBeforeSheet.emplace();
            for (const SavingsGoal& goal : m_context.store->library().goals) {
                m_goalsBeforeSheet->insert(goal.id);
            }
        }
    });
    connect(m_context.store, &LibraryStore::libraryChanged, this, [this] {
        if (!m_goalsBeforeSheet) {
            return;
        }
        for (const SavingsGoal& goal : m_context.store->library().goals) {
            if (!m_goalsBeforeSheet->contains(goal.id)) {
                m_madeGoal = goal.id;
            }
        }
    });
    refreshOn(m_context.store, &LibraryStore::libraryChanged);
    markStale();
}

void GoalsView::showEvent(QShowEvent* event)
{
    markStale();
    Screen::showEvent(event);
}

void GoalsView::watchForTomorrow()
{
    const Calendar calendar = m_context.clock->calendar();
    const Instant now = m_context.clock->now();
    const std::optional<Instant> tomorrow = calendar.addingDays(calendar.startOfDay(now), 1);
    if (!tomorrow) {
        return;
    }
    // A little after midnight, so the clock has surely turned; at least a second away.
    const std::int64_t wait = (tomorrow->microseconds() - now.microseconds()) / 1000 + 1000;
    m_midnight->start(static_cast<int>(std::clamp<std::int64_t>(wait, 1000, 24LL * 3600 * 1000 + 1000)));
}

QList<QAction*> GoalsView::toolbarActions() const
{
    return {m_newGoal};
}

bool GoalsView::showsEmptyState() const
{
    return m_pages->currentIndex() == 0;
}

void GoalsView::refresh()
{
    const Library& library = m_context.store->library();
    const QString currencyCode = m_context.currencyCode();
    const Instant day = m_context.clock->calendar().startOfDay(m_context.clock->now());
    // Only the cards made next show it: a later change must not take the keyboard there.
    const std::optional<QUuid> made = std::exchange(m_madeGoal, std::nullopt);
    watchForTomorrow();
    if (m_built && library.goals == m_goals && currencyCode == m_currencyCode && m_day == day) {
        return;
    }
    m_goals = library.goals;
    m_currencyCode = currencyCode;
    m_day = day;
    rebuild(made);
}

void GoalsView::rebuild(const std::optional<QUuid>& made)
{
    m_built = true;
    // The keyboard stays on the goal and the button it was on (after a contribution, an edit in
    // its sheet or an undo, say), on the goal's new card; a goal gone leaves it on the card in
    // its place, or on the one before when it was the last.
    const auto buttons = [this](bool edit) {
        QList<QWidget*> shown;
        for (GoalCard* card : std::as_const(m_cards)) {
            shown.append(edit ? card->editButton() : card->contributeButton());
        }
        return shown;
    };
    const auto goals = [this] {
        QStringList keys;
        for (const QUuid& id : std::as_const(m_shownGoals)) {
            keys.append(id.toString());
        }
        return keys;
    };
    std::optional<KeyboardRows::Place> keyboard = KeyboardRows::find(buttons(true), goals());
    bool onEdit = keyboard.has_value();
    if (!onEdit) {
        keyboard = KeyboardRows::find(buttons(false), goals());
    }
    // After New Goal the keyboard is never left on another goal's card, where Return would open
    // that goal's sheet or panel: it goes to the same button of the new goal's card, as it does
    // from the empty page's New Goal… (to its Edit). Elsewhere (the toolbar's New Goal, the
    // sidebar) it stays where the person was.
    const bool fromEmptyPage = m_emptyNewGoal->isVisible() && window()->focusWidget() == m_emptyNewGoal;
    if (made && (keyboard || fromEmptyPage)) {
        onEdit = onEdit || !keyboard;
        keyboard = KeyboardRows::Place {made->toString(), 0};
    }
    const QStringList before = goals();
    qDeleteAll(m_cards);
    m_cards.clear();
    m_shownGoals.clear();
    for (const SavingsGoal& goal : m_goals) {
        m_cards.append(new GoalCard(
            goal, m_context, [this, goal] { contribute(goal); }, m_grid));
        m_shownGoals.append(goal.id);
    }
    m_pages->setCurrentIndex(m_cards.isEmpty() ? 0 : 1);
    m_columns = 0;
    layOutCards();
    for (const bool edit : {true, false}) {
        KeyboardRows::noteSlid(before, buttons(edit), goals());
    }
    KeyboardRows::giveBack(keyboard, buttons(onEdit), goals(), nullptr);
    // What the person just made shows, wherever the keyboard is.
    if (made) {
        showCard(*made);
    }
}

void GoalsView::showCard(const QUuid& goalID)
{
    const qsizetype at = m_shownGoals.indexOf(goalID);
    if (at < 0) {
        return;
    }
    // Laid out now, so the page knows where the card stands: the grid would show the new cards and
    // lay them out a turn later, and the page take the grid's new height a turn after that.
    for (GoalCard* card : std::as_const(m_cards)) {
        if (card->isHidden() && !card->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            card->show();
        }
    }
    m_gridLayout->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &request);
    FocusRules::scrollIntoView(m_cards[at]);
}

int GoalsView::columnCount() const
{
    // The width the grid has whether the scroll bar shows or not: more columns are shorter, and
    // the bar they hide must not bring back fewer.
    const int available = ScreenPage::steadyWidth(*m_scroll) - 2 * margin;
    return std::max(1, (available + gap) / (minimumColumnWidth + gap));
}

void GoalsView::layOutCards()
{
    const int columns = columnCount();
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (GoalCard* card : m_cards) {
        m_gridLayout->removeWidget(card);
    }
    // Columns a wider layout had keep no stretch and no width: the grid asks for no more than
    // the columns it now has.
    for (int c = 0; c < m_gridLayout->columnCount(); ++c) {
        m_gridLayout->setColumnStretch(c, 0);
        m_gridLayout->setColumnMinimumWidth(c, 0);
    }
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        m_gridLayout->addWidget(m_cards[i], int(i / columns), int(i % columns), Qt::AlignTop);
    }
    for (int c = 0; c < columns; ++c) {
        m_gridLayout->setColumnStretch(c, 1);
        m_gridLayout->setColumnMinimumWidth(c, minimumColumnWidth);
    }
}

bool GoalsView::eventFilter(QObject* watched, QEvent* event)
{
    // The page's own width, once it has it: a screen shown after the window changed size is
    // resized before its page.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        layOutCards();
    }
    return Screen::eventFilter(watched, event);
}

void GoalsView::contribute(const SavingsGoal& goal)
{
    if (m_popover) {
        m_popover->close();
    }
    const Decimal amount = GoalProgress::defaultContribution(goal, m_context.clock->now(), m_context.clock->calendar());
    m_contributingTo = goal.id;
    auto* popover = new ContributionPopover(
        goal.name, amount, [this, id = goal.id](const Decimal& signedAmount) { adjust(id, signedAmount); }, this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(popover, &ContributionPopover::closed, this, [this, popover] {
        if (m_popover == popover) {
            m_contributingTo.reset();
        }
    });
    m_popover = popover;
    popover->adjustSize();
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    popover->move(area.center() - QPoint(popover->width() / 2, popover->height() / 2));
    popover->show();
    popover->amountField()->setFocus();
    popover->amountField()->selectAll();
}

void GoalsView::adjust(const QUuid& goalID, const Decimal& amount)
{
    m_context.store->mutate(GoalProgress::actionName(amount),
        [&goalID, &amount](Library& library) { GoalProgress::adjust(library, goalID, amount); });
    m_contributingTo.reset();
    if (m_popover) {
        m_popover->close();
    }
}

} // namespace tobaru
