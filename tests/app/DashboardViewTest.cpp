/*
 * Drives the dashboard over a planning fixture's library, clock and undo stack, and reads back
 * both the figures DashboardFigures computes and what each card shows, paints or does when
 * clicked. Each test edits a copy of the fixture's base library, loads it into the store and shows
 * a fresh DashboardView. Tests that load again into a view already shown, then settle, check that
 * the view follows the store. Figures are checked through DashboardFigures directly or through the
 * view's own copy. Card behaviour is checked through clicks whose effect lands in the app state's
 * selection or sheet, or on the undo stack.
 */
#include "Activate.h"
#include "DefaultLocale.h"
#include "Desktop.h"
#include "Keys.h"
#include "Mouse.h"
#include "OnShow.h"
#include "PaintedInk.h"
#include "PlanningFixture.h"

#include "dashboard/AlertsCard.h"
#include "dashboard/BudgetSummaryCard.h"
#include "dashboard/CashFlowCard.h"
#include "dashboard/DashboardFigures.h"
#include "dashboard/DashboardGrid.h"
#include "dashboard/DashboardView.h"
#include "dashboard/NetWorthCard.h"
#include "dashboard/RecentTransactionsCard.h"
#include "dashboard/RowButton.h"
#include "dashboard/SpendingCard.h"
#include "dashboard/UpcomingBillsCard.h"
#include "kit/BarChart.h"
#include "kit/ChartLegend.h"
#include "kit/Color.h"
#include "kit/DonutChart.h"
#include "kit/FittedLabel.h"
#include "kit/LineChart.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/PressRules.h"
#include "kit/ScreenPage.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QChart>

#include <functional>

namespace tobaru
{
namespace
{

// Adds to the planning fixture a way to show the dashboard at a chosen width, the figures computed
// without a view, and small builders the tests share.
class DashboardViewTest : public PlanningFixture
{
protected:
    // A fresh dashboard at `width` by 1200, shown and settled so that layout, figures and grid
    // columns are in place before the test reads them; the caller owns it.
    std::unique_ptr<DashboardView> shown(int width = 1400)
    {
        auto view = std::make_unique<DashboardView>(context);
        view->resize(width, 1200);
        view->show();
        settle();
        return view;
    }

    // The figures from the fixture's index, clock and calendar in Canadian dollars, with no view,
    // so alert and net-worth rules can be checked apart from any card's layout.
    DashboardFigures figures() const
    {
        return DashboardFigures::make(index(), clock.now(), calendar(), u"CAD", Formatting());
    }

    // A credit card with a limit of 1000: the alert test's balances of -299.90, -300 and -300.10
    // sit just around 30% of it.
    Account creditCard(const QString& name, const char* balance) const
    {
        Account card = makeAccount(name, AccountType::creditCard, balance);
        card.creditLimit = Decimal(1000);
        return card;
    }

    // The alerts' texts alone, in order, so that a whole list compares in one assertion.
    static QStringList alertTexts(const QList<DashboardFigures::Alert>& alerts)
    {
        QStringList texts;
        for (const DashboardFigures::Alert& alert : alerts) {
            texts.append(alert.text);
        }
        return texts;
    }
};

TEST_F(DashboardViewTest, GreetingFollowsTheHourOfTheInjectedClock)
{
    // Both sides of each boundary minute: evening runs until 4:59 and again from 17:00, morning
    // from 5:00 to 11:59, and afternoon from 12:00 to 16:59.
    const struct {
        int hour;
        int minute;
        const char* greeting;
    } cases[] = {
        {0, 0, "Good evening"},
        {4, 59, "Good evening"},
        {5, 0, "Good morning"},
        {11, 59, "Good morning"},
        {12, 0, "Good afternoon"},
        {16, 59, "Good afternoon"},
        {17, 0, "Good evening"},
        {23, 59, "Good evening"},
    };
    auto view = shown();
    for (const auto& c : cases) {
        // Only the hour and minute change; the day stays March 5, 2026, a Thursday, which the date
        // label is checked against after the loop.
        clock.setNow(at(2026, 3, 5, c.hour, c.minute));
        // Shown again: the header reads the clock afresh.
        view->hide();
        view->show();
        settle();
        EXPECT_EQ(view->greetingLabel()->text(), QString::fromUtf8(c.greeting)) << c.hour << ":" << c.minute;
    }
    EXPECT_EQ(view->dateLabel()->text(), QStringLiteral("Thursday, March 5, 2026"));
}

TEST_F(DashboardViewTest, EmptyLibraryInvitesTheFirstAccount)
{
    Library library = base;
    ASSERT_FALSE(library.accounts.empty());
    load(library);
    // The view is a temporary that shown() still shows and settles, so a null emptyState() means
    // the invitation is not built at all, rather than built and hidden.
    EXPECT_EQ(shown()->emptyState(), nullptr) << "a library with accounts never makes the invitation";
    library.accounts = {};
    load(library);
    auto view = shown();
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_FALSE(view->grid()->isVisible());
    // The button opens the new-account sheet without touching the library, so nothing lands on the
    // undo stack.
    view->addAccountButton()->click();
    EXPECT_EQ(appState->sheet(), ActiveSheet::newAccount());
    EXPECT_FALSE(undo.canUndo());

    // Closed accounts count: the grid shows.
    library.accounts.push_back(makeAccount(QStringLiteral("Old"), AccountType::savings, "0", true));
    // Loaded into the view already on screen: after settle it must swap the invitation for the
    // grid on its own.
    load(library);
    settle();
    EXPECT_FALSE(view->emptyState()->isVisible());
    EXPECT_TRUE(view->grid()->isVisible());
}

TEST_F(DashboardViewTest, TheInvitationFitsTheWindowWithoutTheGridsHeight)
{
    Library library = base;
    library.accounts = {};
    load(library);
    // The narrow and wide sizes each get their own view, so no layout carries over from one size
    // to the next.
    for (const QSize size : {QSize(800, 600), QSize(420, 600), QSize(1400, 1200)}) {
        SCOPED_TRACE(size.width());
        auto view = std::make_unique<DashboardView>(context);
        view->resize(size);
        view->show();
        settle();
        ScreenPage& page = *view->page();
        QWidget& empty = *view->emptyState();
        ASSERT_TRUE(empty.isVisible());
        // Nothing to scroll to, and the button in sight.
        EXPECT_EQ(page.verticalScrollBar()->maximum(), 0);
        const QPushButton& button = *view->addAccountButton();
        EXPECT_TRUE(
            page.viewport()->rect().contains(QRect(button.mapTo(page.viewport(), QPoint(0, 0)), button.size())));
        // The invitation stands in the room under the header, down to the page's margin.
        EXPECT_GE(empty.height(), 360);
        // The invitation's bottom edge lands within 2 px of 24 px above the viewport's bottom: for
        // a viewport h px high, near y = h − 24 in viewport coordinates.
        EXPECT_NEAR(empty.mapTo(page.viewport(), QPoint(0, empty.height())).y(), page.viewport()->height() - 24, 2);
    }
}

TEST_F(DashboardViewTest, GridColumnsFollowTheWidth)
{
    // The pairs 737 and 738, then 1115 and 1116, sit on either side of a step, so the thresholds
    // are exactly 738 and 1116 px; the views shown at 420, 900 and 1400 fall well inside each
    // band.
    EXPECT_EQ(DashboardGrid::columnCount(200), 1);
    EXPECT_EQ(DashboardGrid::columnCount(737), 1);
    EXPECT_EQ(DashboardGrid::columnCount(738), 2);
    EXPECT_EQ(DashboardGrid::columnCount(1115), 2);
    EXPECT_EQ(DashboardGrid::columnCount(1116), 3);
    for (const auto& [width, columns] : {std::pair {420, 1}, std::pair {900, 2}, std::pair {1400, 3}}) {
        auto view = shown(width);
        EXPECT_EQ(view->grid()->columns(), columns) << width;
        // The cards keep their order, row by row.
        EXPECT_EQ(view->grid()->cards().first(), view->netWorthCard());
        EXPECT_EQ(view->grid()->cards().last(), view->recentTransactionsCard());
        // The second card sits beside the first when there is room, below it otherwise.
        EXPECT_EQ(view->cashFlowCard()->y() == view->netWorthCard()->y(), columns > 1) << width;
    }
}

TEST_F(DashboardViewTest, NetWorthCountsClosedAccountsInTheSeriesOnly)
{
    // Amounts in Canadian dollars as a US English reader sees them.
    const DefaultLocale english("en_US");
    Library library = base;
    library.accounts.push_back(makeAccount(QStringLiteral("Closed"), AccountType::savings, "700", true));
    // Every account, the closed one included, opens on June 1, 2025, which fixes the series at ten
    // months through March.
    for (std::size_t i = 0; i < library.accounts.size(); ++i) {
        library.accounts.mutableAt(i).openingDate = at(2025, 6, 1);
    }
    library.transactions.push_back(entry(hydro, "-100", at(2026, 3, 2, 9)));
    load(library);
    auto view = shown();
    const DashboardFigures::NetWorth& figures = view->figures().netWorth;
    // Today's figure leaves out the closed account while the series' last point counts it: 5900 +
    // 700 = 6600. The change matches the month's single -100 entry, so the card shows a down arrow
    // and red text.
    EXPECT_EQ(figures.today, Decimal(5900)); // 1000 - 100 + 5000, without the closed 700
    ASSERT_EQ(figures.series.size(), 10); // June 2025 to March 2026
    EXPECT_EQ(figures.series.back().netWorth(), Decimal(6600));
    EXPECT_EQ(figures.change, Decimal(-100));
    EXPECT_TRUE(view->netWorthCard()->changeIsNegative());
    EXPECT_EQ(view->netWorthCard()->changeSymbol(), QStringLiteral("arrow.down.right"));
    EXPECT_EQ(view->netWorthCard()->changeText()->text(), QStringLiteral("-CA$100.00"));
    EXPECT_EQ(view->netWorthCard()->todayMetric()->amount(), Decimal(5900));
    LineChart& chart = *view->netWorthCard()->chart();
    EXPECT_EQ(chart.points().size(), 10);
    // Far from zero: the axis starts near the values.
    EXPECT_GT(chart.valueMarks().front(), 0);
    // The first labelled month reads Jul, though the series begins in June.
    EXPECT_EQ(chart.timeMarks().first().label, QStringLiteral("Jul"));
}

TEST_F(DashboardViewTest, CashFlowAndSpendingWithARefundHeavyCategory)
{
    // Amounts in Canadian dollars as a US English reader sees them.
    const DefaultLocale english("en_US");
    const QUuid fuel = QUuid::createUuid();
    Library library = base;
    library.categories.push_back(Category {fuel, QStringLiteral("Fuel"), CategoryKind::expense, {}, false});
    for (std::size_t i = 0; i < library.accounts.size(); ++i) {
        library.accounts.mutableAt(i).openingDate = at(2026, 1, 1);
    }
    // March's spending is groceries 300 + hydro 100 + fuel's net of −20 + 70, a refund of 50. So
    // expenses come to 300 + 100 − 50 = 350, and with no March income the net is −350.
    library.transactions.push_back(entry(salary, "2000", at(2026, 2, 1, 9)));
    library.transactions.push_back(entry(groceries, "-300", at(2026, 3, 2, 9)));
    library.transactions.push_back(entry(hydro, "-100", at(2026, 3, 3, 9)));
    // Refunds beyond the month's spending.
    library.transactions.push_back(entry(fuel, "-20", at(2026, 3, 1, 9)));
    library.transactions.push_back(entry(fuel, "70", at(2026, 3, 4, 9)));
    load(library);
    auto view = shown();

    const DashboardFigures::CashFlow& flow = view->figures().cashFlow;
    // Three months, January to March, because every account opens on January 1, 2026.
    ASSERT_EQ(flow.months.size(), 3);
    EXPECT_EQ(flow.shown.expenses, Decimal(350));
    EXPECT_EQ(flow.net, Decimal(-350));
    EXPECT_EQ(view->cashFlowCard()->netMetric()->amount(), Decimal(-350));
    BarChart& bars = *view->cashFlowCard()->chart();
    EXPECT_EQ(bars.categories(), (QStringList {"Jan", "Feb", "Mar"}));
    // Series 0 holds income, which is only February's 2000, and series 1 holds expenses, shown
    // positive: March's 350.
    EXPECT_EQ(bars.series()[0].values, (QList<double> {0, 2000, 0}));
    EXPECT_EQ(bars.series()[1].values, (QList<double> {0, 0, 350}));

    const DashboardFigures::Spending& spending = view->figures().spending;
    // Spending totals count outflow as positive, so Fuel's −50 means its refunds outweigh its
    // spending; it is listed last, and the total of 350 still takes the refund off.
    ASSERT_EQ(spending.shown.size(), 3);
    EXPECT_EQ(spending.shown.last().name, QStringLiteral("Fuel"));
    EXPECT_EQ(spending.shown.last().total, Decimal(-50));
    EXPECT_EQ(spending.total, Decimal(350));
    SpendingCard& card = *view->spendingCard();
    ASSERT_TRUE(card.showsChart());
    // The refund-heavy category is listed, red, but has no sector.
    EXPECT_EQ(card.donut()->sectors().size(), 2);
    EXPECT_EQ(card.legend()->rows().size(), 3);
    EXPECT_TRUE(card.legend()->rows().last().amountRed);
    // The centre figure is rounded to whole dollars: CA$350, without cents.
    EXPECT_EQ(card.donut()->centerFigure(), QStringLiteral("CA$350"));
    card.reportsButton()->click();
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::reports));
}

TEST_F(DashboardViewTest, UpcomingKeepsTheFourteenDayHorizonAndEntersAsOneStep)
{
    Library library = base;
    // Due March 19 at 10:00, fourteen days after the fixture's now of March 5 at 10:00, so it
    // falls inside the horizon, while Late, a minute later, falls outside. Its payee is markup,
    // which must stay literal text.
    ScheduledTransaction due
        = reminder(QStringLiteral("<b>Hydro</b>"), "-118", Frequency::monthly, at(2026, 3, 19, 10));
    ScheduledTransaction late = reminder(QStringLiteral("Late"), "-5", Frequency::monthly, at(2026, 3, 19, 10, 1));
    ScheduledTransaction overdue = reminder(QStringLiteral("Rent"), "-900", Frequency::monthly, at(2026, 3, 4, 9));
    // Given an account id that no account has, so its row has no account name to show.
    ScheduledTransaction orphan
        = reminder(QStringLiteral("Gym"), "-40", Frequency::monthly, at(2026, 3, 6, 9), QUuid::createUuid());
    library.scheduled = {due, late, overdue, orphan};
    load(library);
    auto view = shown();
    UpcomingBillsCard& card = *view->upcomingBillsCard();
    // Three rows, earliest first: Rent, overdue since yesterday; Gym tomorrow, with nothing after
    // the dot; then Hydro at the horizon's last minute.
    ASSERT_EQ(card.rows().size(), 3);
    EXPECT_EQ(card.rows()[0].item.payee, QStringLiteral("Rent"));
    EXPECT_TRUE(card.rows()[0].overdue);
    EXPECT_EQ(card.rows()[0].caption, QStringLiteral("Yesterday · Chequing"));
    EXPECT_EQ(card.rows()[1].caption, QStringLiteral("Tomorrow · "));
    EXPECT_EQ(card.rows()[2].item.payee, QStringLiteral("<b>Hydro</b>"));

    // The reminder of a missing account can't be entered, as on Bills & Income.
    QPushButton* orphanEnter = card.enterButton(1);
    EXPECT_FALSE(orphanEnter->isEnabled());
    EXPECT_TRUE(card.rows()[1].enterRefusal);
    // Entering it through the view directly is refused as well, which leaves the undo stack empty.
    view->enter(orphan);
    EXPECT_FALSE(undo.canUndo());

    // Entering Hydro is a single undo step: it records a transaction on the due date and moves the
    // reminder a month on, to April 19.
    card.enterButton(2)->click();
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enter <b>Hydro</b>"));
    ASSERT_EQ(store->library().transactions.size(), 1u);
    EXPECT_EQ(store->library().transactions[0].date, at(2026, 3, 19, 10));
    settle();
    ASSERT_EQ(card.rows().size(), 2); // April 19 lies beyond the horizon
    // Undo takes back both the transaction and the reminder's move, so the third row comes back.
    undo.undo();
    settle();
    EXPECT_TRUE(store->library().transactions.empty());
    EXPECT_EQ(card.rows().size(), 3);

    card.seeAllButton()->click();
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::bills));
}

// Enter pressed twice on the card before it is drawn again, and a double-click whose second click
// comes after it was (the next row's Enter then lies under the pointer): the first row's due date
// is entered once, and nothing else changes.
TEST_F(DashboardViewTest, UpcomingEnterPressedTwiceEntersTheRowItShowedOnce)
{
    // The program's rule for presses, as the program has it.
    const PressRules rules;
    const ScheduledTransaction rent = reminder(QStringLiteral("Rent"), "-900", Frequency::monthly, at(2026, 3, 6, 9));
    const ScheduledTransaction gym = reminder(QStringLiteral("Gym"), "-40", Frequency::monthly, at(2026, 3, 8, 9));
    const ScheduledTransaction hydro
        = reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 10, 9));
    using Press = std::function<void(QWidget & window, QPushButton & enter)>;
    struct Case {
        const char* name;
        Press press;
    };
    // Three ways to press twice. A pair of paced clicks sent to the window, two Spaces on the
    // focused button, and a double-click. Each starts from a freshly loaded library and view.
    const Case cases[] = {
        {"two clicks 120 ms apart, to the window as the desktop sends them",
            [](QWidget& window, QPushButton& enter) {
                const QPoint at = enter.mapTo(&window, enter.rect().center());
                // The point must hit the button itself; otherwise the clicks would land on
                // whatever covers it.
                ASSERT_EQ(window.childAt(at), &enter) << "the button is out of sight";
                desktop::Pace pace;
                pace.click(window.windowHandle(), at, 0);
                pace.click(window.windowHandle(), at, 120);
            }},
        {"Space twice",
            [](QWidget& window, QPushButton& enter) {
                // At most 100 Tabs, so a focus chain that never reaches the button fails the
                // assertion rather than looping.
                for (int step = 0; step < 100 && QApplication::focusWidget() != &enter; ++step) {
                    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
                }
                ASSERT_EQ(QApplication::focusWidget(), &enter);
                // Both Spaces go in before the card can be drawn again, which is the case the
                // test's title describes.
                keys::atOnce(window.windowHandle(), {Qt::Key_Space, Qt::Key_Space});
            }},
        {"a double-click",
            [](QWidget& window, QPushButton& enter) {
                const QPoint at = enter.mapTo(&window, enter.rect().center());
                ASSERT_EQ(window.childAt(at), &enter) << "the button is out of sight";
                mouse::doubleClick(window.windowHandle(), at);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library library = base;
        library.scheduled = {rent, gym, hydro};
        load(library);
        auto view = shown();
        activate(*view);
        UpcomingBillsCard& card = *view->upcomingBillsCard();
        ASSERT_EQ(card.rows().size(), 3);
        ASSERT_EQ(card.rows()[0].item.payee, rent.payee);
        ASSERT_NO_FATAL_FAILURE(c.press(*view, *card.enterButton(0)));
        events::settle();

        // For each payee: how many transactions were entered, and the reminder's next date. A
        // payee missing from either list keeps 0 or a default Instant, and either one would make
        // the comparison fail.
        QMap<QString, std::pair<int, Instant>> found;
        for (const ScheduledTransaction& r : store->library().scheduled) {
            found[r.payee].second = r.nextDate;
        }
        for (const Transaction& t : store->library().transactions) {
            ++found[t.payee].first;
        }
        // Only Rent is entered, once, and its next date moves a month from March 6 to April 6; Gym
        // and Hydro keep theirs. The one undo step confirms there was no second entry.
        const QMap<QString, std::pair<int, Instant>> expected = {
            {rent.payee, {1, at(2026, 4, 6, 9)}},
            {gym.payee, {0, gym.nextDate}},
            {hydro.payee, {0, hydro.nextDate}},
        };
        EXPECT_EQ(found, expected);
        EXPECT_EQ(undo.undoCount(), 1u);
    }
}

TEST_F(DashboardViewTest, AlertTextsPluralsAndOrder)
{
    // Amounts in Canadian dollars as a US English reader sees them.
    const DefaultLocale english("en_US");
    Library library = base;
    library.accounts.mutableAt(0).name = QStringLiteral("<b>Chequing</b>");
    library.accounts.mutableAt(0).openingBalance = dec("99.99"); // one cent below the alert
    // The cards stand at 29.99%, exactly 30% and 30.01% of the limit. Only Card C gets an alert,
    // so the rule is strictly above 30%, and its text rounds down to 30%.
    library.accounts.push_back(creditCard(QStringLiteral("Card A"), "-299.90"));
    library.accounts.push_back(creditCard(QStringLiteral("Card B"), "-300"));
    library.accounts.push_back(creditCard(QStringLiteral("Card C"), "-300.10"));
    // Closed accounts raise no alert, even at 90% of the limit.
    Account closed = creditCard(QStringLiteral("Closed"), "-900");
    closed.isClosed = true;
    library.accounts.push_back(closed);
    const QUuid zeta = QUuid::createUuid();
    library.categories.push_back(Category {zeta, QStringLiteral("Zeta"), CategoryKind::expense, {}, false});
    // The first stored category becomes apple, yet the over-budget text lists Zeta first. So
    // neither the stored order nor a case-blind order sets the list.
    library.categories.mutableAt(0).name = QStringLiteral("apple");
    library.budget.insert(hydro, Decimal(10));
    library.budget.insert(zeta, Decimal(10));
    library.budget.insert(food, Decimal(10)); // spending in its subcategory does not count
    library.transactions.push_back(entry(hydro, "-20", at(2026, 3, 2, 9)));
    library.transactions.push_back(entry(zeta, "-20", at(2026, 3, 2, 9)));
    library.transactions.push_back(entry(groceries, "-20", at(2026, 3, 2, 9)));
    // An entry whose category is removed, which makes one transaction that needs a category.
    Transaction loose = entry(hydro, "-1", at(2026, 3, 2, 9));
    loose.categoryID.reset();
    library.transactions.push_back(loose);
    library.scheduled = {reminder(QStringLiteral("Rent"), "-900", Frequency::monthly, at(2026, 3, 4, 9))};
    load(library);

    // The alerts come in this order: low balance, card limit, over budget, overdue reminders, then
    // uncategorised transactions. Each count is one here, so the texts are singular.
    EXPECT_EQ(alertTexts(figures().alerts),
        (QStringList {"<b>Chequing</b> is below CA$100.00.", "Card C is using 30% of its limit.",
            "Over budget: Zeta, apple.", "1 reminder is overdue.", "1 transaction needs a category."}));

    library.scheduled.push_back(reminder(QStringLiteral("Gas"), "-50", Frequency::monthly, at(2026, 3, 1, 9)));
    // A new id makes the copy a second transaction rather than a duplicate of the first; with the
    // second overdue reminder, both counts turn plural.
    loose.id = QUuid::createUuid();
    library.transactions.push_back(loose);
    load(library);
    auto view = shown();
    const QStringList texts = alertTexts(view->alertsCard()->alerts());
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[3], QStringLiteral("2 reminders are overdue."));
    EXPECT_EQ(texts[4], QStringLiteral("2 transactions need a category."));
    EXPECT_EQ(view->alertsCard()->countText()->text(), QStringLiteral("5"));

    // A row with a target leads there; the uncategorised row leads nowhere.
    view->alertsCard()->row(4)->click();
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    view->alertsCard()->row(2)->click();
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::budget));
    view->alertsCard()->row(0)->click();
    EXPECT_EQ(appState->selection(), SidebarItem::account(library.accounts[0].id));

    // The base library raises no alert: the card swaps its rows for the all-clear and hides the
    // count.
    load(base);
    settle();
    EXPECT_TRUE(view->alertsCard()->allClear()->isVisible());
    EXPECT_FALSE(view->alertsCard()->countText()->isVisible());
}

TEST_F(DashboardViewTest, BudgetLinesSortByShareKeepingCategoryOrderOnTies)
{
    Library library = base;
    QList<QUuid> ids;
    for (const char* name : {"B", "A", "C", "D", "E", "F"}) {
        const QUuid id = QUuid::createUuid();
        ids.append(id);
        library.categories.push_back(Category {id, QString::fromUtf8(name), CategoryKind::expense, {}, false});
        library.budget.insert(id, Decimal(100));
    }
    library.budget.insert(salary, Decimal(100)); // income: left out
    library.budget.insert(hydro, Decimal(0)); // no target: left out
    // F at 120 %, B and A tied at 50 %, C refunded (below zero), D and E unspent.
    library.transactions.push_back(entry(ids[5], "-120", at(2026, 3, 2, 9)));
    library.transactions.push_back(entry(ids[0], "-50", at(2026, 3, 2, 9)));
    library.transactions.push_back(entry(ids[1], "-50", at(2026, 3, 2, 9)));
    library.transactions.push_back(entry(ids[2], "10", at(2026, 3, 2, 9)));
    // Later this month still counts.
    library.transactions.push_back(entry(ids[3], "-1", at(2026, 3, 30, 9)));
    load(library);
    auto view = shown();
    const DashboardFigures::Budget& budget = view->figures().budget;
    // Six lines, one for each new category.
    ASSERT_EQ(budget.lines.size(), 6);
    // Targets are 6 × 100 = 600. Actual is 120 + 50 + 50 − 10 + 1 = 211, with C's refund
    // subtracting.
    EXPECT_EQ(budget.totalTarget, Decimal(600));
    EXPECT_EQ(budget.totalActual, Decimal(211));
    // C is dropped from the five names shown. F at 120% leads, then B before A, which keeps
    // category order on their 50% tie, then D at 1% before E at 0%.
    EXPECT_EQ(view->budgetSummaryCard()->lineNames(), (QStringList {"F", "B", "A", "D", "E"}));
    // 211 / 600 ≈ 35.2%, shown as 35%.
    EXPECT_EQ(view->budgetSummaryCard()->percentText(), QStringLiteral("35%"));
    // F's remaining amount is 100 − 120 = −20.
    EXPECT_EQ(budget.lines[0].left(), Decimal(-20));
    view->budgetSummaryCard()->openBudgetButton()->click();
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::budget));
}

TEST_F(DashboardViewTest, RecentTransactionsUpToNowNewestFirst)
{
    Library library = base;
    for (int day = 1; day <= 8; ++day) {
        // Days 1 to 7 land on February 21 to 27, and day 8 on February 20, since 20 + 8 % 8 = 20;
        // P8 is the oldest.
        Transaction t = entry(hydro, "-1", at(2026, 2, 20 + day % 8, 9));
        t.payee = QStringLiteral("P%1").arg(day);
        library.transactions.push_back(t);
    }
    Transaction later = entry(salary, "0.01", at(2026, 3, 5, 10, 1)); // a minute from now
    later.payee = QStringLiteral("Later today");
    library.transactions.push_back(later);
    Transaction same = entry(salary, "0.01", at(2026, 2, 27, 9));
    same.payee = QStringLiteral("Same date, stored later");
    library.transactions.push_back(same);
    load(library);
    auto view = shown();
    QStringList payees;
    for (const DashboardFigures::RecentRow& row : view->recentTransactionsCard()->rows()) {
        payees.append(row.transaction.payee);
    }
    // Seven rows, newest first. On the shared February 27 date, P7 comes before the entry stored
    // after it. Later today, a minute ahead of now, is left out, as are the two oldest, P1 and P8.
    EXPECT_EQ(payees, (QStringList {"P7", "Same date, stored later", "P6", "P5", "P4", "P3", "P2"}));
    EXPECT_EQ(view->recentTransactionsCard()->rows()[0].caption, QStringLiteral("Feb 27 · Hydro"));
    // Row 1 is the same-date entry: its click opens that transaction's edit sheet.
    view->recentTransactionsCard()->row(1)->click();
    EXPECT_EQ(appState->sheet(), ActiveSheet::editTransaction(same.id));
}

TEST_F(DashboardViewTest, RecentRowsPaintGreyCaptionsAndGreenDeposits)
{
    Library library = base;
    Transaction pay = entry(salary, "1500", at(2026, 3, 2, 9));
    pay.payee = QStringLiteral("Employer");
    Transaction bill = entry(hydro, "-80", at(2026, 3, 3, 9));
    bill.payee = QStringLiteral("Hydro One");
    library.transactions.push_back(pay);
    library.transactions.push_back(bill);
    load(library);
    auto view = shown();
    RecentTransactionsCard& card = *view->recentTransactionsCard();
    const QImage image = card.grab().toImage();
    const QPalette palette = QApplication::palette();
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    // The ink colour painted inside a part's rectangle in the card's grab.
    const auto inkOf = [&](const QWidget* part) {
        return painted::ink(image, QRect(part->mapTo(&card, QPoint(0, 0)), part->size()));
    };
    // Newest first: the bill, then the deposit.
    const struct {
        const char* payee;
        QColor amount;
    } cases[] = {{"Hydro One", text}, {"Employer", Color::green()}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].payee);
        RowButton* row = card.row(i);
        ASSERT_TRUE(row);
        const FittedLabel* payee = row->findChild<FittedLabel*>(QStringLiteral("payee"));
        ASSERT_TRUE(payee);
        EXPECT_EQ(payee->text(), QString::fromUtf8(cases[i].payee));
        const FittedLabel* caption = nullptr;
        for (const FittedLabel* label : row->findChildren<FittedLabel*>()) {
            caption = label->text() == card.rows()[i].caption ? label : caption;
        }
        ASSERT_TRUE(caption);
        const MoneyText* amount = row->findChild<MoneyText*>();
        ASSERT_TRUE(amount);
        // The row's own background, for the caption's grey to be composited over.
        const QColor ground = painted::background(image, QRect(row->mapTo(&card, QPoint(0, 0)), row->size()));
        // A distance of 40 allows for antialiasing. The caption's expected grey is the secondary
        // colour composited over that background, so a translucent secondary still matches.
        EXPECT_LE(painted::distance(inkOf(payee), text), 40) << inkOf(payee).name().toStdString();
        const QColor grey = painted::over(Color::secondary(palette), ground);
        EXPECT_LE(painted::distance(inkOf(caption), grey), 40)
            << inkOf(caption).name().toStdString() << " for " << grey.name().toStdString();
        EXPECT_LE(painted::distance(inkOf(amount), cases[i].amount), 40) << inkOf(amount).name().toStdString();
    }
}

TEST_F(DashboardViewTest, LibraryTextShowsLiterallyEverywhere)
{
    // Markup with an image reference: a label that read it as rich text would render it instead of
    // showing these characters.
    const QString html = QStringLiteral("<b>x</b><img src=\"y.png\">");
    Library library = base;
    library.accounts.mutableAt(0).name = html;
    // A low-balance threshold of 5000 puts the renamed account into an alert.
    library.accounts.mutableAt(0).lowBalanceAlert = Decimal(5000);
    const QUuid odd = QUuid::createUuid();
    library.categories.push_back(Category {odd, html, CategoryKind::expense, {}, false});
    library.budget.insert(odd, Decimal(1));
    Transaction t = entry(odd, "-10", at(2026, 3, 2, 9));
    t.payee = html;
    library.transactions.push_back(t);
    library.scheduled = {reminder(html, "-5", Frequency::monthly, at(2026, 3, 6, 9))};
    load(library);
    auto view = shown();

    // Every label of the screen is plain text, and the names read as typed.
    int shown = 0;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue; // symbols
        }
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        shown += label->text().contains(html) ? 1 : 0;
    }
    EXPECT_GE(shown, 4); // alert, budget line, upcoming payee, recent payee
    EXPECT_EQ(view->spendingCard()->legend()->rows()[0].name, html);
    EXPECT_EQ(view->upcomingBillsCard()->rows()[0].item.payee, html);
}

// An alert naming a 170-letter account: the word too wide for the card is cut with "…" where
// the text's column ends, every word reads whole as painted, and the whole text is in the
// tooltip the row shows.
TEST_F(DashboardViewTest, AnAlertWordWiderThanTheCardEndsInAnEllipsisWithTheWholeTextInItsTooltip)
{
    // "Groceries" is nine letters; repeated 19 times it makes 171 characters, cut to 170, with no
    // space to break at.
    const QString name = QStringLiteral("Groceries").repeated(19).left(170);
    Library library = base;
    library.accounts.mutableAt(0).name = name;
    library.accounts.mutableAt(0).openingBalance = dec("10");
    load(library);
    // 686 is the dashboard's width in the smallest window, also used in the long-names test; 1400
    // gives three columns.
    for (const int width : {686, 1400}) {
        SCOPED_TRACE(width);
        auto view = shown(width);
        RowButton* row = view->alertsCard()->row(0);
        ASSERT_NE(row, nullptr);
        const QString whole = view->alertsCard()->alerts().value(0).text;
        ASSERT_TRUE(whole.contains(name));
        QLabel* text = nullptr;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            // The alert text sits in the row's wrapping label; if there were several, the last one
            // found would be taken.
            text = label->wordWrap() ? label : text;
        }
        ASSERT_NE(text, nullptr);
        // Scrolled into view, so that the shown part measures what the reader actually sees.
        view->findChild<ScreenPage*>()->ensureWidgetVisible(row);
        settle();
        EXPECT_TRUE(text->text().contains(u'…')) << text->text().toStdString();
        const QFontMetrics metrics(text->font());
        const QRect shown = onshow::shownPart(*text);
        for (const QString& word : text->text().split(u' ', Qt::SkipEmptyParts)) {
            // Every word, the cut one with its "…" included, fits the shown width, so none is
            // clipped partway.
            EXPECT_LE(metrics.horizontalAdvance(word), shown.width()) << word.toStdString();
        }
        // A tooltip event 4 px inside the text, sent to the row, which owns the tooltip.
        const QPoint point(text->mapTo(row, QPoint(0, 0)) + QPoint(4, 4));
        QHelpEvent help(QEvent::ToolTip, point, row->mapToGlobal(point));
        QApplication::sendEvent(row, &help);
        EXPECT_TRUE(QToolTip::text().contains(name)) << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
}

// The net-worth change beside today's figure, as painted: whole, compact or ending in "…",
// never cut, from an everyday change to one of twelve digits, in a card as narrow as the grid
// makes it and in narrower ones.
TEST_F(DashboardViewTest, TheNetWorthChangeReadsWholeCompactOrEndingInAnEllipsis)
{
    // An everyday change, then two of twelve digits: the second is negative and as large as the
    // amounts allow.
    for (const char* change : {"-100", "123456789012.34", "-999999999999.99"}) {
        Library library = base;
        library.transactions.push_back(entry(hydro, change, at(2026, 3, 2, 9)));
        load(library);
        const DashboardFigures::NetWorth netWorth = figures().netWorth;
        ASSERT_EQ(netWorth.change, dec(change));
        // The forms the label may show, from the whole figure to its compact versions.
        const QStringList texts = FittedLabel::moneyTexts(netWorth.change, u"CAD", Formatting());
        // The grid's narrowest column, then 260 and 200 px, which are narrower than that.
        for (const int width : {DashboardGrid::minimumColumnWidth, 260, 200}) {
            SCOPED_TRACE(std::string(change) + " in " + std::to_string(width) + " px");
            // The grid gives a card its column's width, whatever the card would like.
            QWidget column;
            column.resize(width, 400);
            auto* card = new NetWorthCard(&column);
            card->setFigures(netWorth, QStringLiteral("CAD"), calendar(), Formatting());
            // Exactly the column's width at the card's preferred height, as the grid would give
            // it.
            card->setGeometry(0, 0, width, card->sizeHint().height());
            column.show();
            settle();
            const QString read = onshow::asRead(*card->changeText());
            // Accepted when the text as read is one of those forms, or when it ends in "…" with no
            // "[cut]" marker in what asRead returns.
            EXPECT_TRUE(texts.contains(read) || (read.endsWith(u'…') && !read.contains(QStringLiteral("[cut]"))))
                << read.toStdString();
        }
    }
}

TEST_F(DashboardViewTest, LongNamesEndInAnEllipsisBesideWholeFigures)
{
    // A 200-character name holding an ampersand and markup, so cutting it must keep the text
    // literal.
    const QString name = QStringLiteral("Joint Savings &<b>x</b> Emergency Fund ").repeated(6).left(200);
    // The largest twelve-digit amount with cents, put on every row's figure.
    const Decimal huge = dec("999999999999.99");
    Library library = base;
    for (std::size_t i = 0; i < library.categories.size(); ++i) {
        if (library.categories[i].id == hydro) {
            library.categories.mutableAt(i).name = name;
        }
    }
    library.budget.insert(hydro, huge);
    Transaction t = entry(food, "-999999999999.99", at(2026, 3, 2, 9));
    t.payee = name;
    library.transactions.push_back(t);
    library.scheduled = {reminder(name, "-999999999999.99", Frequency::monthly, at(2026, 3, 6, 9))};
    load(library);
    // The dashboard's width in the smallest window.
    auto view = shown(686);

    struct Row {
        const char* card;
        QWidget* row;
    };
    QList<Row> rows;
    // The rows gathered: each recent-transaction row button, plus the parent of each upcoming
    // payee label and each budget category label.
    for (QWidget* part : view->recentTransactionsCard()->findChildren<RowButton*>()) {
        rows.append({"recent", part});
    }
    for (QLabel* payee : view->upcomingBillsCard()->findChildren<QLabel*>(QStringLiteral("payee"))) {
        rows.append({"upcoming", payee->parentWidget()});
    }
    for (QLabel* category : view->budgetSummaryCard()->findChildren<QLabel*>(QStringLiteral("category"))) {
        rows.append({"budget", category->parentWidget()});
    }
    int cut = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.card);
        QList<const FittedLabel*> names;
        QList<const MoneyText*> figures;
        // Visible fitted labels are sorted into money figures and the one label holding the whole
        // name; any other label is ignored.
        for (const FittedLabel* label : r.row->findChildren<FittedLabel*>()) {
            if (!label->isVisible()) {
                continue;
            }
            if (const auto* money = qobject_cast<const MoneyText*>(label)) {
                figures.append(money);
            } else if (label->fullText() == name) {
                names.append(label);
            }
        }
        // Exactly one visible label per row carries the long name.
        ASSERT_EQ(names.size(), 1);
        ASSERT_FALSE(figures.isEmpty());
        const FittedLabel* label = names.front();
        // Cut in its own space, with an ellipsis, the whole name in its tooltip.
        ASSERT_TRUE(label->isShortened());
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("…"))) << label->text().toStdString();
        // The cut text fits within its own contents rectangle.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_FALSE(label->toolTip().isEmpty());
        const QRect place(label->mapTo(r.row, QPoint(0, 0)), label->size());
        for (const MoneyText* figure : figures) {
            // The figure beside it shows whole or in its compact form, never under the name.
            EXPECT_LE(figure->fontMetrics().horizontalAdvance(figure->text()), figure->contentsRect().width());
            EXPECT_FALSE(figure->text().endsWith(QStringLiteral("…"))) << figure->text().toStdString();
            EXPECT_FALSE(place.intersects(QRect(figure->mapTo(r.row, QPoint(0, 0)), figure->size())));
        }
        // The tooltip shows over a row that takes the clicks for its parts.
        if (auto* button = qobject_cast<RowButton*>(r.row)) {
            const QPoint point = place.center();
            QHelpEvent help(QEvent::ToolTip, point, button->mapToGlobal(point));
            QApplication::sendEvent(button, &help);
            EXPECT_EQ(QToolTip::text(), label->toolTip());
            QToolTip::hideText();
        }
        // Every gathered row reaches this line, so the count of 3 also checks that each card gave
        // exactly one row.
        ++cut;
    }
    EXPECT_EQ(cut, 3); // a recent transaction, an upcoming bill and a budget line
}

} // namespace
} // namespace tobaru
