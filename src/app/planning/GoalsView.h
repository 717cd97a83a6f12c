#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "model/SavingsGoal.h"
#include "model/SharedList.h"
#include "planning/ContributionPopover.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

class QGridLayout;
class QPushButton;
class QTimer;
class QScrollArea;
class QStackedWidget;

namespace tobaru
{

class GoalCard;

// The savings goals as cards in stored order, with a popup to record contributions and
// withdrawals; opens the goal editor.
class GoalsView : public Screen
{
    Q_OBJECT
public:
    explicit GoalsView(ShellContext context, QWidget* parent = nullptr);

    QList<QAction*> toolbarActions() const override;

    bool showsEmptyState() const;
    QList<GoalCard*> cards() const { return m_cards; }

    // Opens the contribution popup for the goal, with the monthly amount it needs (else 100).
    void contribute(const SavingsGoal& goal);
    ContributionPopover* popover() const { return m_popover; }
    std::optional<QUuid> contributingTo() const { return m_contributingTo; }
    // Adds the signed amount to the goal as the library holds it now, as one undo step, and
    // closes the popup.
    void adjust(const QUuid& goalID, const Decimal& amount);

protected:
    void refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // `made` is the goal the New Goal sheet just made, if it did.
    void rebuild(const std::optional<QUuid>& made);
    // Scrolls the page so that the card of `goalID` shows.
    void showCard(const QUuid& goalID);
    // The monthly advice counts from today: the cards are made again on a new day, when the
    // screen is shown or at midnight while it stays open.
    void watchForTomorrow();
    void layOutCards();
    int columnCount() const;

    ShellContext m_context;
    SharedList<SavingsGoal> m_goals;
    // The start of the day the cards were made on.
    std::optional<Instant> m_day;
    QTimer* m_midnight = nullptr;
    QString m_currencyCode;
    bool m_built = false;
    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QList<GoalCard*> m_cards;
    // The goal of each card, in step with m_cards.
    QList<QUuid> m_shownGoals;
    int m_columns = 0;
    QAction* m_newGoal = nullptr;
    QPushButton* m_emptyNewGoal = nullptr;
    // The goals there were as the New Goal sheet opened, while it is open.
    std::optional<QSet<QUuid>> m_goalsBeforeSheet;
    // The goal the New Goal sheet made, until the cards are next made.
    std::optional<QUuid> m_madeGoal;
    QPointer<ContributionPopover> m_popover;
    std::optional<QUuid> m_contributingTo;
};

} // namespace tobaru
