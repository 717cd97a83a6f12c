/*
 * Shows one month of the budget. The constructor builds a month navigator, three totals cards and
 * a spending and an income table, then leaves all figures to refresh(), which the store's
 * indexChanged signal and each markStale call lead to. Month steps, "This Month" and the show-all
 * box only change m_month or m_showAll and mark the view stale when the value really changes.
 * Auto-fill and clear write through BudgetPlan into the store, so their results reach the screen
 * by the same refresh path. refresh reads the index once, builds the month's lines, splits them by
 * kind and pushes totals, the left-to-budget figure and both tables' rows.
 */
#include "BudgetView.h"

#include "BudgetTable.h"
#include "frame/ScreenHeader.h"
#include "index/LibraryIndex.h"
#include "kit/BudgetBar.h"
#include "kit/Card.h"
#include "kit/Color.h"
#include "kit/DestructiveMenuItem.h"
#include "kit/EqualRow.h"
#include "kit/Formatting.h"
#include "kit/Icons.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/ScreenPage.h"
#include "kit/SideBySide.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tobaru
{

// m_month always holds the first instant of a month, so comparing it with another month start
// tells whether a change happened.
BudgetView::BudgetView(const ShellContext& context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_month(context.clock->calendar().startOfMonth(context.clock->now()))
{
    setObjectName(QStringLiteral("budgetView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new ScreenHeader(QStringLiteral("Budget"));
    outer->addWidget(m_header);
    auto* page = new ScreenPage;
    outer->addWidget(page);
    page->addPart(makeNavigator());

    auto* totals = new QWidget;
    // The three cards share the width equally: a long title never takes a figure's room. Short
    // of room for every caption and figure whole, they take fewer to a line.
    auto* totalsRow = new EqualRow(totals);
    totalsRow->setSpacing(18);
    totalsRow->setWraps(true);
    // makeTotalsCard fills m_incomeTotals and m_spendingTotals by reference; refresh later writes
    // its figures through those pointers.
    totalsRow->addWidget(makeTotalsCard(QStringLiteral("Income"), Color::green(), m_incomeTotals));
    totalsRow->addWidget(makeTotalsCard(QStringLiteral("Spending"), Color::orange(), m_spendingTotals));
    auto* leftCard = new Card(QStringLiteral("Left to Budget"), QStringLiteral("equal.circle"));
    m_left = new Metric(QStringLiteral("Planned income less planned spending"), Decimal(), Color::green(), true);
    leftCard->setContent(m_left);
    totalsRow->addWidget(leftCard);
    Metric::shareFigures({m_incomeTotals.actual, m_spendingTotals.actual, m_left});
    page->addPart(totals);

    auto* spendingCard = new Card(QStringLiteral("Spending"), QStringLiteral("cart"));
    m_showAllBox = new QCheckBox(QStringLiteral("Show All Categories"));
    m_showAllBox->setFont(Typography::callout());
    connect(m_showAllBox, &QCheckBox::toggled, this, &BudgetView::setShowAllCategories);
    spendingCard->setAccessory(m_showAllBox);
    m_spending = new BudgetTable(m_context.store);
    spendingCard->setContent(m_spending);
    page->addPart(spendingCard);

    auto* incomeCard = new Card(QStringLiteral("Income"), QStringLiteral("banknote"));
    m_incomeTable = new BudgetTable(m_context.store);
    incomeCard->setContent(m_incomeTable);
    page->addPart(incomeCard);

    makeAutoFillMenu();
    // Any store change re-runs refresh, including changes made by this screen's own auto-fill,
    // clear or typed amounts.
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    // The first fill goes through markStale like every later one, not through a direct refresh
    // call.
    markStale();
}

QList<QAction*> BudgetView::toolbarActions() const
{
    return {m_autoFill};
}

QWidget* BudgetView::makeNavigator()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* previous = new QPushButton(Icons::icon(u"chevron.left"), QString());
    previous->setObjectName(QStringLiteral("previousMonth"));
    previous->setToolTip(QStringLiteral("Previous month"));
    previous->setAccessibleName(QStringLiteral("Previous month"));
    // One month back; shift ignores a step the calendar cannot make.
    connect(previous, &QPushButton::clicked, this, [this] { shift(-1); });
    layout->addWidget(previous);
    m_monthLabel = TextLabel::title(QString());
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_monthLabel->setMinimumWidth(180);
    layout->addWidget(m_monthLabel);
    auto* next = new QPushButton(Icons::icon(u"chevron.right"), QString());
    next->setObjectName(QStringLiteral("nextMonth"));
    next->setToolTip(QStringLiteral("Next month"));
    next->setAccessibleName(QStringLiteral("Next month"));
    connect(next, &QPushButton::clicked, this, [this] { shift(1); });
    layout->addWidget(next);
    m_thisMonth = new QPushButton(QStringLiteral("This Month"));
    connect(m_thisMonth, &QPushButton::clicked, this, &BudgetView::showThisMonth);
    layout->addWidget(m_thisMonth);
    layout->addStretch(1);
    return row;
}

QWidget* BudgetView::makeTotalsCard(const QString& title, const QColor& tint, TotalsCard& parts)
{
    // The icon is chosen from the title: only "Income" gets the down arrow, any other title, such
    // as "Spending", the up arrow.
    auto* card = new Card(title,
        title == QStringLiteral("Income") ? QStringLiteral("arrow.down.circle") : QStringLiteral("arrow.up.circle"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The pointers stored in `parts` are the widgets refresh updates; the card keeps ownership
    // through its layouts.
    parts.actual = new Metric(QStringLiteral("Actual"), Decimal(), tint, true);
    auto* budget = new QWidget;
    auto* budgetColumn = new QVBoxLayout(budget);
    budgetColumn->setContentsMargins(0, 0, 0, 0);
    budgetColumn->setSpacing(2);
    QLabel* caption = TextLabel::caption(QStringLiteral("Budget"));
    caption->setAlignment(Qt::AlignRight);
    budgetColumn->addWidget(caption);
    parts.budget = new MoneyText;
    parts.budget->setAlignment(Qt::AlignRight);
    budgetColumn->addWidget(parts.budget);
    // The budget beside the actual figure where both read whole, else under it.
    column->addWidget(new SideBySide(parts.actual, budget, 12, Qt::AlignBottom));
    parts.bar = new BudgetBar;
    column->addWidget(parts.bar);
    card->setContent(content);
    return card;
}

void BudgetView::makeAutoFillMenu()
{
    m_menu = new QMenu(this);
    // Averages the three full months before the current one; the 12-month item below does the same
    // over twelve.
    connect(m_menu->addAction(QStringLiteral("Fill from 3-Month Average")), &QAction::triggered, this,
        [this] { autofill(3); });
    connect(m_menu->addAction(QStringLiteral("Fill from 12-Month Average")), &QAction::triggered, this,
        [this] { autofill(12); });
    m_menu->addSeparator();
    QAction* clear = m_menu->addAction(QStringLiteral("Clear Budget"));
    clear->setObjectName(QStringLiteral("clearBudget"));
    DestructiveMenuItem::mark(*m_menu, *clear);
    // Clears every entry at once, as one "Clear Budget" undo step in the store.
    connect(clear, &QAction::triggered, this, &BudgetView::clearBudget);
    m_autoFill = new QAction(Icons::icon(u"wand.and.stars"), QStringLiteral("Auto-Fill"), this);
    m_autoFill->setToolTip(QStringLiteral("Set budget amounts from your spending history"));
    // The menu hangs off the toolbar action that toolbarActions returns, so both fill choices and
    // clearing are reached from one button.
    m_autoFill->setMenu(m_menu);
}

void BudgetView::shift(int months)
{
    // shifted returns the same month when the calendar cannot form the new one, so the comparison
    // skips a needless refresh then.
    const Instant shifted = BudgetPlan::shifted(m_month, months, m_context.clock->calendar());
    if (shifted != m_month) {
        m_month = shifted;
        markStale();
    }
}

void BudgetView::showThisMonth()
{
    // Measured from the clock's now each time, so the button stays right after the month rolls
    // over.
    const Instant thisMonth = m_context.clock->calendar().startOfMonth(m_context.clock->now());
    if (thisMonth != m_month) {
        m_month = thisMonth;
        markStale();
    }
}

void BudgetView::setShowAllCategories(bool on)
{
    // Setting the box first keeps it in step when this is called from code; when the call comes
    // from the box's own toggled signal the value is already set, no new signal follows, and the
    // m_showAll check stops a second refresh.
    m_showAllBox->setChecked(on);
    if (on != m_showAll) {
        m_showAll = on;
        markStale();
    }
}

void BudgetView::autofill(int months)
{
    BudgetPlan::autofill(*m_context.store, months, m_context.clock->now(), m_context.clock->calendar());
}

void BudgetView::clearBudget()
{
    BudgetPlan::clear(*m_context.store);
}

void BudgetView::refresh()
{
    // The shared pointer keeps this index alive for the whole refresh even if the store swaps in a
    // new one meanwhile.
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const Calendar calendar = m_context.clock->calendar();
    const QString currency = m_context.currencyCode();
    const Formatting formatting;

    const QString monthText = formatting.date(m_month, calendar, Formatting::monthYearSkeleton);
    m_monthLabel->setText(monthText);
    m_header->setSubtitle(monthText);
    // The button is disabled only while the current month is on screen.
    m_thisMonth->setEnabled(calendar.startOfMonth(m_context.clock->now()) != m_month);

    // Lines come sorted by category path; ofKind keeps that order within each kind.
    const QList<Line> lines = BudgetPlan::lines(*index, m_month, m_showAll, calendar);
    const QList<Line> income = BudgetPlan::ofKind(lines, CategoryKind::income);
    const QList<Line> expenses = BudgetPlan::ofKind(lines, CategoryKind::expense);
    // Each totals card is paired with its kind's lines so one loop fills both.
    for (const auto& [parts, kindLines] :
        {std::pair(&m_incomeTotals, &income), std::pair(&m_spendingTotals, &expenses)}) {
        const BudgetPlan::Totals sums = BudgetPlan::totals(*kindLines);
        parts->actual->setCurrencyCode(currency);
        parts->actual->setAmount(sums.actual);
        parts->budget->setCurrencyCode(currency);
        parts->budget->setAmount(sums.budget);
        // A kind with no budget shows an empty bar, since the totals fraction is 0 then.
        parts->bar->setFraction(sums.fraction());
    }
    // Planned income less planned spending: income budgets of 3000 against spending budgets of
    // 2500 give 500 in green; 2000 against 2500 give -500 in red.
    const Decimal left = BudgetPlan::leftToBudget(income, expenses);
    m_left->setCurrencyCode(currency);
    m_left->setAmount(left);
    m_left->setTint(left.isNegative() ? Color::red() : Color::green());

    // setLines reuses each category's row, so a budget field being typed in keeps its focus
    // through this update.
    m_spending->setLines(expenses, currency);
    m_incomeTable->setLines(income, currency);
}

} // namespace tobaru
