/*
 * Tests the investment account screen against the shared investing fixture library. Each test
 * builds a view over a fixture account and checks one area: the header metrics, the holdings and
 * activity table models, the activity menu with its undo step, the toolbar swap between segments,
 * the Cash segment's register balances and footer, or the reset to Holdings on return through a
 * DetailView. Tests that add entries call add() and then apply() before the view is built. After a
 * click, trigger or store mutation they call settle() before reading the models or metrics.
 */
#include "InvestingFixture.h"

#include "frame/ScreenHeader.h"
#include "investing/ActivityTableModel.h"
#include "investing/HoldingsTableModel.h"
#include "investing/InvestmentAccountView.h"
#include "kit/Color.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/SegmentedPicker.h"
#include "kit/ShortDate.h"
#include "register/RegisterFooter.h"
#include "register/RegisterQuery.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterView.h"
#include "shell/DetailView.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace tobaru;

namespace
{

// Adds helpers that build a screen and turn the fixture's decimal strings and models into the
// exact display text the view produces.
class InvestmentAccountViewTest : public InvestingFixture
{
protected:
    // Passes a do-nothing lambda as the constructor's third argument and returns the screen owned
    // by the caller, so it is destroyed when the test scope ends.
    std::unique_ptr<InvestmentAccountView> view(const Account& account)
    {
        auto made = std::make_unique<InvestmentAccountView>(account, context, [] {});
        // A hidden screen waits to be shown before it redraws.
        made->show();
        return made;
    }

    // Formats through the same MoneyText call with a CAD code, so expectations compare whole
    // display strings. The sign flag gives the explicit plus that cash-in cells and holding gains
    // carry.
    QString money(const char* amount, bool sign = false) const
    {
        return MoneyText::formatted(dec(amount), sign, u"CAD", Formatting());
    }

    // An absent value is an invalid QVariant, which converts to an empty QString. That is why
    // blank cells are expected as QString().
    static QString cell(const ActivityTableModel& model, int row, int column, int role = Qt::DisplayRole)
    {
        return model.data(model.index(row, column), role).toString();
    }

    // Keeps menu order, so comparisons against a QStringList check both the labels and their
    // order.
    static QStringList actionTexts(const QList<QAction*>& actions)
    {
        QStringList texts;
        for (const QAction* action : actions) {
            texts.append(action->text());
        }
        return texts;
    }
};

TEST_F(InvestmentAccountViewTest, HeaderMetricsAddHoldingsAndCash)
{
    auto shown = view(broker);
    EXPECT_EQ(shown->header()->title(), QStringLiteral("Broker & Co"));
    EXPECT_EQ(shown->header()->subtitle(), QStringLiteral("Northern <b>Investments</b>"));
    // The total of 957 is the holdings' 700 plus the cash's 257.
    EXPECT_EQ(shown->holdingsMetric()->amount(), dec("700"));
    EXPECT_EQ(shown->cashMetric()->amount(), dec("257"));
    EXPECT_EQ(shown->totalValueMetric()->amount(), dec("957"));
    EXPECT_EQ(shown->gainMetric()->amount(), dec("-55"));
    // No sign flag here: the loss carries its own minus, with no explicit plus form.
    EXPECT_EQ(shown->gainMetric()->amountText(), money("-55"));

    // Cash only: the total is the cash. An institution left empty gives the type's title.
    auto cashOnly = view(closed);
    EXPECT_EQ(cashOnly->header()->subtitle(), title(AccountType::brokerage));
    EXPECT_EQ(cashOnly->totalValueMetric()->amount(), dec("500"));
    EXPECT_EQ(cashOnly->gainMetric()->amount(), Decimal());
    EXPECT_EQ(cashOnly->holdingsModel()->rowCount(), 0);
    EXPECT_EQ(cashOnly->activityModel()->rowCount(), 0);
}

TEST_F(InvestmentAccountViewTest, HoldingsTableShowsTheAccountsOwnPositions)
{
    auto shown = view(broker);
    const HoldingsTableModel& model = *shown->holdingsModel();
    EXPECT_EQ(model.columnCount(), 6);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.securityID(0), bbb);
    // sectionOf maps a logical column to its section, so these checks hold whatever the column
    // order.
    EXPECT_EQ(model.data(model.index(1, model.sectionOf(HoldingsTableModel::gain))).toString(), money("45", true));
    EXPECT_EQ(model.data(model.index(1, model.sectionOf(HoldingsTableModel::shares))).toString(), QStringLiteral("10"));
}

TEST_F(InvestmentAccountViewTest, ActivityIsNewestFirstWithLibraryOrderAtOneInstant)
{
    // Dated 9:00 on day 7, the same day as the fixture's dividend, to test time ordering within
    // one day.
    const QUuid morning = add(broker.id, ccc, day(7, 9), InvestmentAction::buy, "1", "10");
    // tieA and tieB share one instant and must stay in the order they were added to the library.
    const QUuid tieA = add(broker.id, ccc, day(8), InvestmentAction::buy, "1", "10");
    const QUuid tieB = add(broker.id, ccc, day(8), InvestmentAction::sell, "1", "10");
    add(retirement.id, ccc, day(9), InvestmentAction::buy, "1", "10");
    apply();
    auto shown = view(broker);
    const ActivityTableModel& model = *shown->activityModel();
    // Checks the model's internal consistency while the test runs and reports breaches as warnings
    // instead of aborting.
    QAbstractItemModelTester tester(shown->activityModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The three fixture broker entries plus the three added here give six rows.
    ASSERT_EQ(model.rowCount(), 6); // the retirement account's entry is never listed
    EXPECT_EQ(model.entryID(0), tieA);
    EXPECT_EQ(model.entryID(1), tieB);
    EXPECT_EQ(model.entryID(2), dividend); // 12:00 before 9:00 on the 7th
    EXPECT_EQ(model.entryID(3), morning);
    // The fixture's buy is the oldest entry, so it sits in the last row.
    EXPECT_EQ(model.entryID(5), buyAAA);
}

TEST_F(InvestmentAccountViewTest, ActivityCells)
{
    // Interest with no security, a commission of -3 and an amount of 4: the cash cell shows only
    // +4, and the negative commission is left blank.
    const QUuid noSecurity = add(broker.id, std::nullopt, day(10), InvestmentAction::interest, "0", "0", "-3", "4");
    // A sale of 2 at 10 with no commission gives +20 cash and a blank commission cell.
    const QUuid zeroFee = add(broker.id, ccc, day(11), InvestmentAction::sell, "2", "10");
    apply();
    auto shown = view(broker);
    const ActivityTableModel& model = *shown->activityModel();
    using M = ActivityTableModel;
    struct Case {
        const char* name;
        QUuid id;
        QString security;
        QString shares;
        QString price;
        QString commission;
        QString cash;
        // An empty QVariant means no foreground role is set. Only the buy's outflow is coloured.
        QVariant cashColour;
    };
    // Worked buy: 10 shares at 15 is 150, plus a commission of 5, gives -155.
    const Case cases[] = {
        {"buy: commission shown, cash out in red", buyAAA, QStringLiteral("AAA"), QStringLiteral("10"), money("15"),
            money("5"), money("-155"), QVariant(Color::red())},
        {"dividend: no shares or price, cash in with a plus", dividend, QStringLiteral("AAA"), QString(), QString(),
            QString(), money("12", true), QVariant()},
        {"no security, negative commission blank", noSecurity, QStringLiteral("—"), QString(), QString(), QString(),
            money("4", true), QVariant()},
        {"zero commission blank", zeroFee, QStringLiteral("CCC"), QStringLiteral("2"), money("10"), QString(),
            money("20", true), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The assertion ends a case before it indexes the row of an id the model does not hold.
        const int row = model.rowOf(c.id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(cell(model, row, M::security), c.security);
        EXPECT_EQ(cell(model, row, M::shares), c.shares);
        EXPECT_EQ(cell(model, row, M::price), c.price);
        EXPECT_EQ(cell(model, row, M::commission), c.commission);
        EXPECT_EQ(cell(model, row, M::cashEffect), c.cash);
        EXPECT_EQ(model.data(model.index(row, M::cashEffect), Qt::ForegroundRole), c.cashColour);
    }
    EXPECT_EQ(cell(model, model.rowOf(dividend), M::action), QStringLiteral("Dividend"));
    // The date text must match ShortDate under the context clock's calendar, not a fixed format.
    EXPECT_EQ(cell(model, model.rowOf(dividend), M::date), ShortDate::text(day(7), context.clock->calendar()));
}

TEST_F(InvestmentAccountViewTest, MenuEditsOneRowAndDeletesSeveralInOneUndoStep)
{
    auto shown = view(broker);
    shown->setSegment(InvestmentAccountView::activity);
    // A single selected entry gets both Edit and Delete.
    EXPECT_EQ(actionTexts(shown->activityMenu({buyAAA})->actions()),
        (QStringList {QStringLiteral("Edit…"), QStringLiteral("Delete")}));
    shown->activityMenu({buyAAA})->actions()[0]->trigger();
    // Edit opens the investment sheet on that account and entry.
    EXPECT_EQ(appState->sheet(), ActiveSheet::investment(broker.id, buyAAA));

    shown->selectActivity({buyAAA, dividend});
    EXPECT_EQ(shown->activityTable()->selectionModel()->selectedRows().size(), 2);
    // With two ids, the menu offers only Delete.
    std::unique_ptr<QMenu> menu = shown->activityMenu(shown->activitySelection());
    ASSERT_EQ(actionTexts(menu->actions()), QStringList {QStringLiteral("Delete")});
    // Recording the count first lets the test prove that deleting two rows adds exactly one undo
    // step.
    const std::size_t steps = undo.undoCount();
    menu->actions()[0]->trigger();
    settle();
    EXPECT_EQ(undo.undoCount(), steps + 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Activity"));
    EXPECT_EQ(shown->activityModel()->rowCount(), 1);
    // Removing the buy and the dividend leaves one row, and the cash drops to 400.
    EXPECT_EQ(shown->cashMetric()->amount(), dec("400")); // 1000 - 600
    // The deleted ids stay selected and match nothing.
    EXPECT_EQ(shown->activitySelection(), (QSet<QUuid> {buyAAA, dividend}));

    undo.undo();
    settle();
    // One undo brings back both rows and the previous cash of 257.
    EXPECT_EQ(shown->activityModel()->rowCount(), 3);
    EXPECT_EQ(shown->cashMetric()->amount(), dec("257"));

    // Double-click opens one entry; the delete key takes the selection.
    emit shown->activityTable()->doubleClicked(shown->activityModel()->index(0, 0));
    // Row 0 is the newest entry, the dividend, so the double-click opens its sheet.
    EXPECT_EQ(appState->sheet(), ActiveSheet::investment(broker.id, dividend));
    shown->deleteActivity({});
    // The count is back at the value recorded before the delete, so this call added no undo step.
    EXPECT_EQ(undo.undoCount(), steps);
}

TEST_F(InvestmentAccountViewTest, SegmentsBringTheirOwnToolbar)
{
    auto shown = view(broker);
    // Counts toolbar change signals across the two segment switches below.
    QSignalSpy toolbarChanges(shown.get(), &Screen::toolbarActionsChanged);
    const QStringList own = {QStringLiteral("Edit Account"), QStringLiteral("Record Activity")};
    EXPECT_EQ(actionTexts(shown->toolbarActions()), own);
    // Looked up by the action's string id. With no entry id, the sheet opens for a new entry.
    shown->action(QStringLiteral("investmentAccount.recordActivity"))->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::investment(broker.id, std::nullopt));

    shown->segmentPicker()->pick(InvestmentAccountView::cash);
    EXPECT_EQ(shown->segment(), InvestmentAccountView::cash);
    ASSERT_NE(shown->registerView(), nullptr);
    EXPECT_EQ(shown->registerView()->account().id, broker.id);
    // On Cash the screen hands over the register view's own toolbar list unchanged.
    EXPECT_EQ(shown->toolbarActions(), shown->registerView()->toolbarActions());
    EXPECT_FALSE(actionTexts(shown->toolbarActions()).contains(QStringLiteral("Record Activity")));
    shown->segmentPicker()->pick(InvestmentAccountView::activity);
    EXPECT_EQ(actionTexts(shown->toolbarActions()), own);
    // One signal for the move to Cash and one for the move back.
    EXPECT_EQ(toolbarChanges.count(), 2);
}

// The Cash segment's running balance counts the account's investment activity as its header
// does, row by row: each row holds the activity dated up to its own instant and nothing dated
// after it, so a later entry never moves an earlier row. The header is the cash now, and every
// figure of the footer is cash too (the holdings' value is no part of it), today's the header's.
TEST_F(InvestmentAccountViewTest, CashSegmentRowsHoldTheActivityUpToTheirOwnDate)
{
    struct Entry {
        int day; // of January 2026 (today is day 74, March 15)
        const char* amount;
        const char* balance;
    };
    struct Activity {
        int day;
        InvestmentAction action;
        const char* shares;
        const char* price;
        // Defaults of "0" let most activity rows leave out commission and amount.
        const char* commission = "0";
        const char* amount = "0";
    };
    struct Case {
        const char* name;
        const char* opening;
        std::vector<Entry> entries;
        // In no date order, as a library may hold them.
        std::vector<Activity> activity;
        const char* cash;
        const char* cleared;
        const char* ending;
    };
    // Trace of the first case: 1000 + 500 = 1500. Then -205 (buy), +95 (sale net of fee), +12 and
    // +3. The reinvest and shares-in leave cash as is, then -11 for the day-9 buy and -100 give
    // 1294. The shares-out leaves cash as is, +50 gives 1344, and +7 gives 1351. The figures fit a
    // Cleared total that leaves out the entries' 450: 1351 - 450 = 901.
    const std::vector<Case> cases = {
        {"every action, before, between and at the entries' instants", "1000",
            {{2, "500", "1500"},
                // The buy at the withdrawal's own instant comes before it.
                {9, "-100", "1294"},
                // The dividend of day 13 comes after the last entry: not in its row.
                {12, "50", "1344"}},
            {{10, InvestmentAction::sharesOut, "1", "0"}, {4, InvestmentAction::sell, "4", "25", "5"},
                {3, InvestmentAction::buy, "10", "20", "5"}, {9, InvestmentAction::buy, "1", "10", "1"},
                {5, InvestmentAction::dividend, "0", "0", "0", "12"},
                {6, InvestmentAction::interest, "0", "0", "0", "3"}, {7, InvestmentAction::reinvest, "1", "20"},
                {8, InvestmentAction::sharesIn, "2", "0"}, {13, InvestmentAction::dividend, "0", "0", "0", "7"}},
            "1351", "901", "1351"},
        {"a sale after the last deposit", "0", {{2, "1000", "1000"}, {5, "200", "700"}},
            {{20, InvestmentAction::sell, "10", "60"}, {3, InvestmentAction::buy, "10", "50"}}, "1300", "100", "1300"},
        {"entries dated after today", "100", {{10, "200", "300"}, {90, "300", "605"}},
            {{100, InvestmentAction::buy, "1", "40"}, {70, InvestmentAction::dividend, "0", "0", "0", "5"}}, "305",
            "65", "565"},
        {"cash moved only by a buy and a dividend", "1000", {},
            {{3, InvestmentAction::buy, "20", "25"}, {40, InvestmentAction::dividend, "0", "0", "0", "12"}}, "512",
            "512", "512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own new account in the shared library, so earlier cases' entries
        // never reach its figures.
        const Account hand = makeAccount(QString::fromUtf8(c.name), AccountType::brokerage, c.opening);
        library.accounts.push_back(hand);
        std::vector<QUuid> entryIDs;
        for (const Entry& e : c.entries) {
            Transaction t;
            t.id = QUuid::createUuid();
            t.accountID = hand.id;
            t.date = day(e.day);
            t.payee = QStringLiteral("Cash");
            t.amount = dec(e.amount);
            library.transactions.push_back(t);
            entryIDs.push_back(t.id);
        }
        for (const Activity& a : c.activity) {
            // Only actions that use shares get a security. Dividends and interest get none.
            const bool shares = usesShares(a.action);
            add(hand.id, shares ? std::optional(aaa) : std::nullopt, day(a.day), a.action, a.shares, a.price,
                a.commission, a.amount);
        }
        apply();

        auto shown = view(hand);
        // Finds the Cash button by its index among the picker's buttons. QList::value yields
        // nullptr when the index is out of range, which the assertion catches.
        QAbstractButton* cash
            = shown->segmentPicker()->findChildren<QAbstractButton*>().value(InvestmentAccountView::cash);
        ASSERT_NE(cash, nullptr);
        // A real mouse click goes through the picker's own click handling instead of pick().
        QTest::mouseClick(cash, Qt::LeftButton);
        settle();
        ASSERT_NE(shown->registerView(), nullptr);
        const RegisterTableModel& model = *shown->registerView()->model();
        ASSERT_EQ(model.rowCount(), static_cast<int>(c.entries.size()));
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            // shownRow finds each entry by id, so the check does not depend on the register's row
            // order.
            const int row = model.shownRow(entryIDs[k]);
            ASSERT_GE(row, 0);
            EXPECT_EQ(model.data(model.index(row, static_cast<int>(RegisterColumn::balance))).toString(),
                money(c.entries[k].balance))
                << "day " << c.entries[k].day;
        }
        EXPECT_EQ(shown->cashMetric()->amount(), dec(c.cash));
        const RegisterFooter& footer = *shown->registerView()->footer();
        EXPECT_EQ(footer.figure(QStringLiteral("Cleared"))->amount(), dec(c.cleared));
        // The footer's Today figure must equal the header's cash.
        EXPECT_EQ(footer.figure(QStringLiteral("Today"))->amount(), dec(c.cash));
        EXPECT_EQ(footer.figure(QStringLiteral("Ending"))->amount(), dec(c.ending));
    }
}

// Whatever the user visits in between, coming back to an investment account starts on
// Holdings with nothing selected; an edit while the account is shown keeps both.
TEST_F(InvestmentAccountViewTest, ComingBackToAnAccountStartsOnHoldingsWithNothingSelected)
{
    DetailView detail(context);
    // A real size gives the activity table's rows on-screen rectangles, so the mouse clicks below
    // land on them.
    detail.resize(1000, 700);
    detail.QWidget::show();
    // Picks Activity and the buy's row with the mouse, as the user does.
    const auto pickActivityAndBuy = [this, &detail] {
        // A failing ASSERT here returns only from the lambda, and gtest still marks the test as
        // failed.
        auto* shown = dynamic_cast<InvestmentAccountView*>(detail.currentScreen());
        ASSERT_NE(shown, nullptr);
        QAbstractButton* segment
            = shown->segmentPicker()->findChildren<QAbstractButton*>().value(InvestmentAccountView::activity);
        ASSERT_NE(segment, nullptr);
        QTest::mouseClick(segment, Qt::LeftButton);
        settle();
        QTableView* table = shown->activityTable();
        // Clicks the centre of the buy's first cell to select that row the way a user does.
        const QRect row = table->visualRect(shown->activityModel()->index(shown->activityModel()->rowOf(buyAAA), 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        settle();
        ASSERT_EQ(shown->segment(), InvestmentAccountView::activity);
        ASSERT_EQ(shown->activitySelection(), QSet<QUuid> {buyAAA});
    };
    const QList<std::pair<const char*, SidebarItem>> visits = {
        {"another investment account", SidebarItem::account(retirement.id)},
        {"a chequing account", SidebarItem::account(chequing.id)},
        {"the investing overview", SidebarItem::overview(SidebarItem::Kind::investing)},
        {"the dashboard", SidebarItem::overview(SidebarItem::Kind::dashboard)},
    };
    for (const auto& [name, away] : visits) {
        SCOPED_TRACE(name);
        // Each visit starts again from the broker account, so every away destination is tested
        // from the same state.
        appState->setSelection(SidebarItem::account(broker.id));
        settle();
        pickActivityAndBuy();
        // An edit of the account's data while it is shown keeps the view as it is.
        store->mutate(QStringLiteral("Record Activity"), [this](Library& l) {
            InvestmentTransaction entry = l.investmentTransactions.front();
            entry.id = QUuid::createUuid();
            entry.accountID = broker.id;
            l.investmentTransactions.push_back(entry);
        });
        settle();
        // The screen is looked up again, since the store change may have rebuilt it.
        auto* shown = dynamic_cast<InvestmentAccountView*>(detail.currentScreen());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->segment(), InvestmentAccountView::activity);
        EXPECT_EQ(shown->activitySelection(), QSet<QUuid> {buyAAA});

        appState->setSelection(away);
        settle();
        // Returning after the visit must reset the segment, the picker and both selection records.
        appState->setSelection(SidebarItem::account(broker.id));
        settle();
        auto* again = dynamic_cast<InvestmentAccountView*>(detail.currentScreen());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->segment(), InvestmentAccountView::holdings);
        EXPECT_EQ(again->segmentPicker()->current(), InvestmentAccountView::holdings);
        EXPECT_TRUE(again->activitySelection().isEmpty());
        EXPECT_TRUE(again->activityTable()->selectionModel()->selectedRows().isEmpty());
    }
}

} // namespace
