/*
 * Drives the budget screen through its widgets. The view is built over a library with March
 * activity and budgets on Groceries, Hydro and Salary, then shown and made the active window. The
 * tests send keys to its amount fields, step months, toggle the row filter and trigger menu
 * actions. After each step settle() lets the view catch up before the tables, fields, remaining
 * figures, bars and left-to-budget metric are read. The store's budget and undo history show what
 * each action committed.
 */
#include "PlanningFixture.h"

#include "kit/BudgetBar.h"
#include "kit/Color.h"
#include "kit/DestructiveMenuItem.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "planning/BudgetAmountField.h"
#include "planning/BudgetTable.h"
#include "planning/BudgetView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace tobaru
{
namespace
{

class BudgetViewTest : public PlanningFixture
{
protected:
    void SetUp() override
    {
        PlanningFixture::SetUp();
        Library library = base;
        // In March, Groceries has 120 spent against 100 and Salary 3000 against 2500. Hydro's 90
        // falls in February, so its March figures are zero.
        library.transactions.push_back(entry(groceries, "-120", at(2026, 3, 2)));
        library.transactions.push_back(entry(salary, "3000", at(2026, 3, 3)));
        library.transactions.push_back(entry(hydro, "-90", at(2026, 2, 3)));
        library.budget = {{groceries, Decimal(100)}, {hydro, Decimal(80)}, {salary, Decimal(2500)}};
        load(library);
        view = std::make_unique<BudgetView>(context);
        view->resize(1000, 900);
        view->show();
        QApplication::setActiveWindow(view.get());
        settle();
    }

    void TearDown() override
    {
        // The view goes first, while the fixture's context it was built with still exists.
        view.reset();
        PlanningFixture::TearDown();
    }

    static void type(QWidget* field, const QString& text)
    {
        // Only key presses are sent, each with key code 0 and the character as its text.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }

    static void key(QWidget* field, int key)
    {
        // A press with a key code and no text, used for Return and Tab.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
    }

    BudgetAmountField* focusField(const QUuid& category)
    {
        BudgetAmountField* field = view->spendingTable()->field(category);
        EXPECT_TRUE(field);
        // With the whole amount selected, typed characters replace it instead of being added to
        // it.
        field->setFocus();
        field->selectAll();
        return field;
    }

    std::unique_ptr<BudgetView> view;
};

TEST_F(BudgetViewTest, MonthFiguresAndNavigation)
{
    EXPECT_EQ(view->monthLabel()->text(), QStringLiteral("March 2026"));
    // Now is in March, so This Month stays disabled until the view moves to another month.
    EXPECT_FALSE(view->thisMonthButton()->isEnabled());
    BudgetTable& spending = *view->spendingTable();
    ASSERT_EQ(spending.lines().size(), 2);
    // Groceries has 100 - 120 = -20 left, drawn red, and its bar is at 1.2. Hydro's bar is empty
    // because its spending is in February. Left to budget is 2500 - (100 + 80) = 2320.
    EXPECT_EQ(spending.remainingText(groceries)->amount(), Decimal(-20));
    EXPECT_TRUE(spending.remainingText(groceries)->isDrawnRed());
    EXPECT_DOUBLE_EQ(spending.bar(groceries)->fraction(), 1.2);
    EXPECT_EQ(spending.bar(hydro)->fraction(), 0.0);
    EXPECT_EQ(view->leftToBudgetMetric()->amount(), Decimal(2320));

    view->shift(-1);
    settle();
    EXPECT_EQ(view->monthLabel()->text(), QStringLiteral("February 2026"));
    EXPECT_TRUE(view->thisMonthButton()->isEnabled());
    EXPECT_EQ(spending.lines().size(), 2) << "budgeted rows stay, with February's figures";
    // In February Hydro has spent 90 of 80, leaving -10.
    EXPECT_EQ(spending.remainingText(hydro)->amount(), Decimal(-10));
    view->thisMonthButton()->click();
    settle();
    EXPECT_EQ(view->month(), at(2026, 3, 1));

    // A category without budget or activity shows only with every category; its row is kept
    // for the next time, not made again.
    EXPECT_FALSE(spending.field(food));
    view->setShowAllCategories(true);
    settle();
    BudgetAmountField* foodField = spending.field(food);
    ASSERT_TRUE(foodField);
    view->setShowAllCategories(false);
    settle();
    EXPECT_FALSE(spending.field(food));
    EXPECT_FALSE(foodField->isVisible());
    view->setShowAllCategories(true);
    settle();
    EXPECT_EQ(spending.field(food), foodField);
    EXPECT_TRUE(foodField->isVisible());
    // After loading the bare base library, with categories that have no budget or activity hidden,
    // both tables fall back to their empty note.
    load(base);
    view->setShowAllCategories(false);
    settle();
    EXPECT_TRUE(spending.showsEmptyNote());
    EXPECT_TRUE(view->incomeTable()->showsEmptyNote());
}

TEST_F(BudgetViewTest, RemainingFiguresKeepTheirColourOverManyRedraws)
{
    BudgetTable& spending = *view->spendingTable();
    const auto colour = [&](const QUuid& category) {
        return spending.remainingText(category)->palette().color(QPalette::WindowText);
    };
    // Hydro's remainder (80 budgeted, nothing spent in March) stays the same through every edit.
    const QColor first = colour(hydro);
    EXPECT_EQ(first, Color::secondary(QApplication::palette()));
    // The remaining text must be drawn at more than half opacity, not faded out.
    EXPECT_GT(first.alphaF(), 0.5);
    for (int edit = 1; edit <= 6; ++edit) {
        // Groceries' budget rises to 110, 120 and on up to 160, each against the stored amount as
        // the shown one, so every edit is a real change that redraws the table.
        BudgetPlan::commit(*store, groceries, Decimal(100 + 10 * edit), store->library().budget.value(groceries));
        settle();
        EXPECT_EQ(colour(hydro), first) << "after edit " << edit;
    }
    // Groceries went from red (over budget) to the same colour; red and back again as well.
    EXPECT_EQ(colour(groceries), first);
    BudgetPlan::commit(*store, groceries, Decimal(50), store->library().budget.value(groceries));
    settle();
    // A budget of 50 leaves 50 - 120 = -70, which turns Groceries red; at 150 it has 30 left and
    // goes back to the secondary colour.
    EXPECT_EQ(colour(groceries), Color::red());
    BudgetPlan::commit(*store, groceries, Decimal(150), Decimal(50));
    settle();
    EXPECT_EQ(colour(groceries), first);
    // An inactive window draws the same.
    QApplication::setActiveWindow(nullptr);
    // The view is marked stale and settled with no window active, and Hydro's colour must not
    // change.
    view->markStale();
    settle();
    EXPECT_EQ(colour(hydro), first);
}

TEST_F(BudgetViewTest, TheTwoTablesLineUpTheirColumns)
{
    // A long name in one table moves nothing in either.
    store->mutate(QStringLiteral("Rename"), [&](Library& library) {
        // Two hundred wide letters, an ampersand and text that looks like markup make the
        // Groceries name as long as it can get.
        library.categories.modify(*library.categories.indexOfId(groceries),
            [](Category& c) { c.name = QString(200, u'W') + QStringLiteral(" & <b>"); });
    });
    settle();
    // A widget's right edge in view coordinates, from mapping its top-right corner.
    const auto right = [&](QWidget* widget) { return widget->mapTo(view.get(), QPoint(widget->width(), 0)).x(); };
    BudgetTable& spending = *view->spendingTable();
    BudgetTable& income = *view->incomeTable();
    EXPECT_EQ(right(spending.field(groceries)), right(income.field(salary)));
    EXPECT_EQ(right(spending.remainingText(groceries)), right(income.remainingText(salary)));
    EXPECT_EQ(
        spending.bar(groceries)->mapTo(view.get(), QPoint()).x(), income.bar(salary)->mapTo(view.get(), QPoint()).x());
    // The long name must not push the bar past the view's right edge.
    EXPECT_LE(right(spending.bar(groceries)), view->width());
}

TEST_F(BudgetViewTest, ReturnThenLeavingCommitsOnce)
{
    BudgetAmountField* field = focusField(hydro);
    ASSERT_TRUE(field->hasFocus());
    type(field, QStringLiteral("95"));
    // Return commits 95 at once, so losing focus afterwards must not commit it a second time.
    key(field, Qt::Key_Return);
    EXPECT_EQ(store->library().budget.value(hydro), Decimal(95));
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Budget"));
    field->clearFocus();
    settle();
    EXPECT_EQ(undo.undoCount(), 1u);

    // A negative amount removes the entry; the row, without activity in March, goes.
    field = focusField(hydro);
    type(field, QStringLiteral("-20"));
    key(field, Qt::Key_Return);
    // Once settled, Hydro's row goes, having no budget left and no March activity. Undoing brings
    // the entry back as 95, shown with two decimals.
    EXPECT_FALSE(store->library().budget.contains(hydro));
    EXPECT_EQ(undo.undoCount(), 2u);
    settle();
    EXPECT_FALSE(view->spendingTable()->field(hydro));

    undo.undo();
    settle();
    ASSERT_TRUE(view->spendingTable()->field(hydro));
    EXPECT_EQ(view->spendingTable()->field(hydro)->text(), QStringLiteral("95.00"));
}

TEST_F(BudgetViewTest, TheFieldBeingTypedInKeepsItsFocusAndText)
{
    BudgetAmountField* groceriesField = focusField(groceries);
    BudgetAmountField* hydroField = view->spendingTable()->field(hydro);
    type(groceriesField, QStringLiteral("150"));
    // Tab commits and moves on; the redraw that follows keeps the next field's focus.
    key(groceriesField, Qt::Key_Tab);
    settle();
    EXPECT_EQ(store->library().budget.value(groceries), Decimal(150));
    // The same widget object remains, and focus sits on the next field, Hydro's.
    EXPECT_EQ(view->spendingTable()->field(groceries), groceriesField) << "rows are kept, not rebuilt";
    EXPECT_EQ(QApplication::focusWidget(), hydroField);

    // Tabbing in selected the amount, so typing replaces it. A change elsewhere while
    // typing: the typed text stays and wins on commit.
    type(hydroField, QStringLiteral("60"));
    // Another commit moves Hydro from 80 to 70 while "60" is being typed. After the redraw the
    // field keeps both its focus and its text, and Return then stores 60 over the 70.
    BudgetPlan::commit(*store, hydro, Decimal(70), Decimal(80));
    settle();
    EXPECT_TRUE(hydroField->hasFocus());
    EXPECT_EQ(hydroField->text(), QStringLiteral("60"));
    key(hydroField, Qt::Key_Return);
    EXPECT_EQ(store->library().budget.value(hydro), Decimal(60));
}

TEST_F(BudgetViewTest, UnreadableTextGivesWayToTheBudgetOnLeaving)
{
    // Each way out: Tab to the next field, and the screen going away with the field focused.
    for (const bool leaveScreen : {false, true}) {
        SCOPED_TRACE(leaveScreen ? "screen left" : "Tab");
        BudgetAmountField* field = focusField(hydro);
        type(field, QStringLiteral("12x"));
        // Still in the field, the typed text stays so it can be mended.
        key(field, Qt::Key_Return);
        // Return with text that cannot be read as an amount commits nothing and leaves the text in
        // place.
        EXPECT_TRUE(field->hasUnreadableText());
        EXPECT_EQ(field->text(), QStringLiteral("12x"));
        if (leaveScreen) {
            view->hide();
            settle();
            view->show();
        } else {
            key(field, Qt::Key_Tab);
            EXPECT_FALSE(field->hasFocus());
        }
        settle();
        // Once left, the field shows the stored 80 with two decimals and no longer reports
        // unreadable text.
        EXPECT_EQ(field->text(), QStringLiteral("80.00"));
        EXPECT_FALSE(field->hasUnreadableText());
        EXPECT_EQ(store->library().budget.value(hydro), Decimal(80));
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(BudgetViewTest, AutoFillAndClearFromTheMenu)
{
    // Four entries: the 3-month fill first, a separator at index 2 and Clear Budget at index 3.
    const QList<QAction*> items = view->autoFillAction()->menu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Fill from 3-Month Average"));
    EXPECT_TRUE(items[2]->isSeparator());

    items[0]->trigger();
    // Hydro: 90 in February over three months.
    EXPECT_EQ(store->library().budget.value(hydro), Decimal(30));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Auto-Fill Budget"));
    settle();
    // Groceries and Salary keep their amounts, since their only activity is in the current month,
    // which auto-fill leaves out.
    EXPECT_EQ(view->spendingTable()->field(hydro)->text(), QStringLiteral("30.00"));

    // "Clear Budget" is drawn in red, the others as usual.
    EXPECT_TRUE(DestructiveMenuItem::isMarked(*items[3]));
    EXPECT_FALSE(DestructiveMenuItem::isMarked(*items[0]));
    QMenu& menu = *view->autoFillAction()->menu();
    menu.popup(QPoint(0, 0));
    settle();
    const QImage drawn = menu.grab().toImage();
    const auto hasRed = [&](QAction* action) {
        const QRect rect = menu.actionGeometry(action);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // grab() can give an image larger than the menu on high-density screens, so widget
                // coordinates are scaled to image pixels.
                const QColor c = drawn.pixelColor(x * drawn.width() / menu.width(), y * drawn.height() / menu.height());
                // Counts as red only with red above 200 and both green and blue below 120.
                if (c.red() > 200 && c.green() < 120 && c.blue() < 120) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(hasRed(items[3]));
    EXPECT_FALSE(hasRed(items[0]));
    menu.hide();

    items[3]->trigger();
    EXPECT_TRUE(store->library().budget.isEmpty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Clear Budget"));
    // Undoing the clear restores all three amounts, Hydro's auto-filled 30 among them.
    undo.undo();
    EXPECT_EQ(store->library().budget.size(), 3);
}

} // namespace
} // namespace tobaru
