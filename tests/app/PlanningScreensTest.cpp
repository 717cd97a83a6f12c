/*
 * Drives the planning screens (the categories tree, the category editor, the goals view with its
 * cards and contribution popover, and the goal editor) against the fixture's store, undo stack,
 * app state and clock. Each test builds a view or editor on the shared context and works it
 * through widget calls, sent key events or real key clicks and mouse clicks. It calls settle() so
 * queued redraws run before it checks the library, the undo stack's names and counts, and the
 * sheet the app state asks for. The fixture's helpers replace the goals, build goals, type as a
 * user would and find a category row by name.
 */
#include "DefaultLocale.h"
#include "LibraryViewFixture.h"

#include "frame/Confirmation.h"
#include "kit/AmountField.h"
#include "kit/CircularGauge.h"
#include "kit/DateField.h"
#include "kit/DestructiveMenuItem.h"
#include "kit/MoneyText.h"
#include "planning/CategoriesView.h"
#include "planning/CategoryEditor.h"
#include "planning/ContributionPopover.h"
#include "planning/GoalCard.h"
#include "planning/GoalEditor.h"
#include "planning/GoalsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace tobaru;

namespace
{

class PlanningScreensTest : public LibraryViewFixture
{
protected:
    // Dereferences the parse result directly, so the text must be one that parses.
    Decimal amount(const char* text) { return *Decimal::parse(std::string_view(text)); }

    // Replaces the sample's goals with these, without an undo step.
    void setGoals(std::initializer_list<SavingsGoal> goals)
    {
        store->mutate({}, [&goals](Library& library) {
            // Clearing before appending keeps the goals in the order given, which is the order
            // GoalsView shows its cards in.
            library.goals.clear();
            for (const SavingsGoal& goal : goals) {
                library.goals.push_back(goal);
            }
        });
    }

    static SavingsGoal goal(const QString& name, int target, int saved)
    {
        // Each call makes a fresh id, so goals of the same name stay distinct; the trailing {}
        // leaves the last member empty, and the goals tests treat such a goal as having no target
        // date.
        return SavingsGoal {QUuid::createUuid(), name, QStringLiteral("star"), Decimal(target), Decimal(saved), {}};
    }

    // As if typed: the field hears an edit by the user.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        // setText alone does not emit textEdited, which Qt sends only for user edits; emitting it
        // by hand reaches fields that react to user edits only.
        emit field->textEdited(text);
    }

    int rowOf(const CategoriesView& view, const QString& name)
    {
        // Scans in view order and returns the first row with this name; a missing name records a
        // non-fatal failure and returns -1.
        for (qsizetype i = 0; i < view.rows().size(); ++i) {
            if (view.rows()[i].category.name == name) {
                return int(i);
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
};

} // namespace

TEST_F(PlanningScreensTest, CategoriesFollowTheKindAndDeleteAfterAskingWithOneUndoStep)
{
    CategoriesView view(context);
    view.show();
    settle();
    ASSERT_FALSE(view.rows().isEmpty());
    EXPECT_TRUE(view.rows().front().isParent);
    // Only parent rows become top-level items, so the two counts must agree.
    EXPECT_EQ(view.tree()->topLevelItemCount(),
        std::count_if(view.rows().begin(), view.rows().end(), [](const auto& row) { return row.isParent; }));
    for (const CategoryTreeRow& row : view.rows()) {
        if (row.isParent) {
            EXPECT_EQ(row.category.kind, CategoryKind::expense);
        }
    }

    // Toolbar action 1 switches the tree to income categories, and action 2 asks for a
    // new-category sheet of the shown kind.
    view.toolbarActions().at(1)->trigger();
    EXPECT_EQ(view.kind(), CategoryKind::income);
    for (const CategoryTreeRow& row : view.rows()) {
        if (row.isParent) {
            EXPECT_EQ(row.category.kind, CategoryKind::income);
        }
    }
    view.toolbarActions().at(2)->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::category(std::nullopt, CategoryKind::income));
    // Back to expense, so the search for a parent with a child below runs on the kind checked
    // first.
    view.setKind(CategoryKind::expense);

    // An edit that changes no row rebuilds nothing.
    const int rebuilds = view.rebuildCount();
    // Renaming an account touches no category row, so the view's rebuild counter must not move.
    store->mutate(QStringLiteral("Rename"),
        [](Library& library) { library.accounts.modify(0, [](Account& a) { a.name += "!"; }); });
    settle();
    EXPECT_EQ(view.rebuildCount(), rebuilds);

    const int parent = [&] {
        // Finds a parent row directly followed by a child, so deleting it leaves a child whose
        // promotion can be checked.
        for (qsizetype i = 0; i + 1 < view.rows().size(); ++i) {
            if (view.rows()[i].isParent && !view.rows()[i + 1].isParent) {
                return int(i);
            }
        }
        return -1;
    }();
    ASSERT_GE(parent, 0);
    const Category deleted = view.rows()[parent].category;
    const QString child = view.rows()[parent + 1].category.name;

    // The menu is owned here; unique_ptr deletes it when the test ends.
    std::unique_ptr<QMenu> menu(view.contextMenu(parent));
    QStringList items;
    // Separators are written as "-" so the whole menu compares as one list.
    for (QAction* action : menu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"Edit…", "New Subcategory…", "-", "Delete…"}));
    EXPECT_TRUE(DestructiveMenuItem::isMarked(*menu->actions().at(3)));
    EXPECT_FALSE(DestructiveMenuItem::isMarked(*menu->actions().at(0)));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::category(std::nullopt, deleted.kind));

    // A snapshot of the whole library, so a cancelled delete can be shown to change nothing at
    // all.
    const Library before = store->library();
    view.confirmDelete(parent);
    ASSERT_NE(view.deleteConfirmation(), nullptr);
    EXPECT_EQ(view.deleteConfirmation()->title(), QStringLiteral("Delete “%1”?").arg(deleted.name));
    view.deleteConfirmation()->button(QStringLiteral("Cancel"))->click();
    settle();
    EXPECT_EQ(store->library(), before);

    view.confirmDelete(parent);
    Confirmation::actionButton(view.deleteConfirmation())->click();
    settle();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Category"));
    EXPECT_EQ(store->library().categories.findById(deleted.id), nullptr);
    // With its parent gone, the child now shows as a top-level row.
    EXPECT_TRUE(view.rows()[rowOf(view, child)].isParent);

    // One undo brings back the whole library and puts the child under its parent again.
    undo.undo();
    settle();
    EXPECT_EQ(store->library(), before);
    EXPECT_FALSE(view.rows()[rowOf(view, child)].isParent);
}

TEST_F(PlanningScreensTest, TheCategoriesTreeWorksFromTheKeyboard)
{
    CategoriesView view(context);
    view.show();
    settle();
    QTreeWidget& tree = *view.tree();
    EXPECT_EQ(tree.focusPolicy(), Qt::StrongFocus);
    // sendEvent delivers the key press synchronously to the tree, with no release.
    const auto press = [&tree](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&tree, &event);
    };
    tree.setFocus();
    tree.setCurrentItem(tree.topLevelItem(0));
    press(Qt::Key_Down);
    const QTreeWidgetItem* second = tree.currentItem();
    ASSERT_TRUE(second);
    EXPECT_NE(second, tree.topLevelItem(0));
    // Each item's UserRole holds its index into view.rows(), which ties the tree item to its
    // category.
    const Category chosen = view.rows()[second->data(0, Qt::UserRole).toInt()].category;
    EXPECT_EQ(second->text(0), chosen.name);

    // Return on the current row asks for the editing sheet of that category.
    press(Qt::Key_Return);
    EXPECT_EQ(appState->sheet(), ActiveSheet::category(chosen.id, chosen.kind));
    // Clears the sheet so the Delete check below starts with none open.
    appState->setSheet(std::nullopt);

    // The current row stays on its category when the tree is drawn again.
    store->mutate(QStringLiteral("Tax"), [&](Library& library) {
        // Marking the category tax related changes its row and redraws the tree; the current item
        // must come back on the same category.
        library.categories.modify(*library.categories.indexOfId(chosen.id), [](Category& c) { c.isTaxRelated = true; });
    });
    settle();
    ASSERT_TRUE(tree.currentItem());
    EXPECT_EQ(tree.currentItem()->text(0), chosen.name);

    // Delete asks for confirmation first; Cancel then leaves the library alone.
    press(Qt::Key_Delete);
    ASSERT_NE(view.deleteConfirmation(), nullptr);
    EXPECT_EQ(view.deleteConfirmation()->title(), QStringLiteral("Delete “%1”?").arg(chosen.name));
    view.deleteConfirmation()->button(QStringLiteral("Cancel"))->click();
    settle();
}

TEST_F(PlanningScreensTest, CategoryEditorSavesTrimmedNamesAsOneStep)
{
    // No id means a new category, starting with the income kind.
    CategoryEditor editor(std::nullopt, CategoryKind::income, context);
    EXPECT_TRUE(editor.typeButton(CategoryKind::income)->isChecked());
    EXPECT_EQ(editor.parentPicker()->currentText(), QStringLiteral("None (Top Level)"));
    // A name of spaces alone cannot be saved: names are judged after trimming.
    editor.nameField()->setText(QStringLiteral("  "));
    EXPECT_FALSE(editor.canSave());
    editor.nameField()->setText(QStringLiteral(" Tips: Cash "));
    EXPECT_TRUE(editor.canSave());

    // The parent list follows the type at once.
    editor.typeButton(CategoryKind::expense)->click();
    const int expenseParents = editor.parentPicker()->count();
    editor.typeButton(CategoryKind::income)->click();
    // The parent picker is rebuilt as soon as the type changes, so switching between the types
    // yields different counts.
    EXPECT_NE(editor.parentPicker()->count(), expenseParents);
    editor.taxSwitch()->click();

    const qsizetype count = store->library().categories.size();
    editor.primaryButton()->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Category"));
    ASSERT_EQ(store->library().categories.size(), count + 1);
    const Category& saved = store->library().categories.back();
    // " Tips: Cash " is saved trimmed, with its colon turned into a hyphen.
    EXPECT_EQ(saved.name, QStringLiteral("Tips- Cash"));
    EXPECT_EQ(saved.kind, CategoryKind::income);
    EXPECT_TRUE(saved.isTaxRelated);
    EXPECT_EQ(saved.parentID, std::nullopt);

    // Saving an unchanged category records nothing.
    const std::size_t steps = undo.undoCount();
    // Reopening the saved category and saving without changes must push no undo step.
    CategoryEditor again(saved.id, saved.kind, context);
    again.primaryButton()->click();
    EXPECT_EQ(undo.undoCount(), steps);
}

TEST_F(PlanningScreensTest, GoalsShowCardsInStoredOrderOrTheEmptyState)
{
    setGoals({});
    GoalsView view(context);
    view.resize(1000, 700);
    view.show();
    settle();
    EXPECT_TRUE(view.showsEmptyState());
    // The empty state's button asks for a new-goal sheet.
    view.findChild<QPushButton*>(QStringLiteral("emptyNewGoal"))->click();
    EXPECT_EQ(appState->sheet(), ActiveSheet::goal(std::nullopt));

    setGoals({goal("Trip", 1000, 456), goal("Fund", 500, 500)});
    settle();
    ASSERT_FALSE(view.showsEmptyState());
    ASSERT_EQ(view.cards().size(), 2);
    EXPECT_EQ(view.cards()[0]->title(), QStringLiteral("Trip"));
    // 456 of 1000 is 45.6%, shown rounded as "46%".
    EXPECT_EQ(view.cards()[0]->gauge()->label(), QStringLiteral("46%"));
    EXPECT_TRUE(view.cards()[0]->adviceLabel()->isHidden());
    EXPECT_TRUE(view.cards()[0]->targetDateLabel()->isHidden());
    // Saved equal to target counts as reached and shows 100%.
    EXPECT_EQ(view.cards()[1]->adviceLabel()->text(), QStringLiteral("Goal reached!"));
    EXPECT_EQ(view.cards()[1]->gauge()->label(), QStringLiteral("100%"));
    view.cards()[1]->editButton()->click();
    EXPECT_EQ(appState->sheet(), ActiveSheet::goal(view.cards()[1]->goal().id));
}

TEST_F(PlanningScreensTest, GoalAdviceFollowsTheClock)
{
    // Dates are built on the fixture clock's calendar, so they fall in its time zone.
    const auto at = [this](int year, int month, int day, int hour, int minute = 0) {
        return clock.calendar().date(year, month, day, hour, minute).value();
    };
    clock.setNow(at(2026, 3, 5, 10));
    // 1,000 to go by the end of June 2026, seen in March, April and then May.
    SavingsGoal trip = goal("Trip", 1000, 0);
    trip.targetDate = at(2026, 6, 30, 12);
    setGoals({trip});
    GoalsView view(context);
    view.resize(1000, 700);
    view.show();
    settle();
    const auto advice = [&] { return view.cards()[0]->adviceLabel()->text(); };
    const QString march = advice();
    const auto contribution = [&] {
        view.cards()[0]->contributeButton()->click();
        // Reads the amount the popover offers before anything is typed, then closes the popover.
        const Decimal amount = view.popover()->amountField()->value();
        view.popover()->close();
        settle();
        return amount;
    };
    const Decimal marchAmount = contribution();

    // Shown again on a later day: today's figures.
    view.hide();
    clock.setNow(at(2026, 4, 2, 10));
    view.show();
    settle();
    EXPECT_NE(advice(), march);
    EXPECT_NE(contribution(), marchAmount);
    const QString april = advice();

    // Left open over midnight: the timer for the next day redraws it.
    clock.setNow(at(2026, 5, 1, 0, 1));
    // The view keeps a timer named "midnight" running while shown; starting it at zero fires it
    // now, and qWait lets it run.
    auto* midnight = view.findChild<QTimer*>(QStringLiteral("midnight"));
    ASSERT_TRUE(midnight && midnight->isActive());
    midnight->start(0);
    QTest::qWait(50);
    EXPECT_NE(advice(), april);
}

TEST_F(PlanningScreensTest, ContributionsAndWithdrawalsAreOneUndoStepEach)
{
    setGoals({goal("Trip", 1000, 300)});
    GoalsView view(context);
    view.show();
    settle();
    const QUuid id = view.cards()[0]->goal().id;

    view.cards()[0]->contributeButton()->click();
    ContributionPopover* popover = view.popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(view.contributingTo(), id);
    // The popover opens offering 100.
    EXPECT_EQ(popover->amountField()->value(), Decimal(100));

    // Text that can't be read is never confirmed as the last readable amount.
    type(popover->amountField(), QStringLiteral("12x"));
    // Unreadable text disables Add rather than falling back to an earlier amount.
    EXPECT_FALSE(popover->addButton()->isEnabled());
    type(popover->amountField(), QStringLiteral("250"));
    popover->addButton()->click();
    settle();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Contribute to Goal"));
    // 300 saved plus 250 added gives 550.
    EXPECT_EQ(store->library().goals[0].saved, Decimal(550));
    // Adding closes the popover, so no goal is being contributed to.
    EXPECT_FALSE(view.contributingTo());
    EXPECT_EQ(view.cards()[0]->savedText()->amount(), Decimal(550));

    view.cards()[0]->contributeButton()->click();
    type(view.popover()->amountField(), QStringLiteral("9000"));
    view.popover()->withdrawButton()->click();
    settle();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Withdraw from Goal"));
    // Withdrawing 9000 from 550 leaves 0, not a negative balance.
    EXPECT_EQ(store->library().goals[0].saved, Decimal(0));

    // Adding nothing changes nothing and records nothing.
    const std::size_t steps = undo.undoCount();
    view.cards()[0]->contributeButton()->click();
    type(view.popover()->amountField(), QStringLiteral("0"));
    // Adding 0 must leave the undo count unchanged.
    view.popover()->addButton()->click();
    EXPECT_EQ(undo.undoCount(), steps);

    // Undo reverses only the withdrawal, back to 550.
    undo.undo();
    settle();
    EXPECT_EQ(view.cards()[0]->savedText()->amount(), Decimal(550));
}

TEST_F(PlanningScreensTest, GoalEditorCreatesEditsAndDeletes)
{
    setGoals({goal("Trip", 1000, 300)});
    GoalEditor fresh(std::nullopt, context);
    EXPECT_EQ(fresh.destructiveButton(), nullptr);
    // A new goal has no delete button and cannot be saved until it has a name.
    EXPECT_FALSE(fresh.canSave());
    fresh.nameField()->setText(QStringLiteral("Emergency Fund"));
    EXPECT_TRUE(fresh.canSave());
    type(fresh.targetField(), QStringLiteral("0"));
    // commit() applies the field's text; a zero target makes the goal unsaveable.
    fresh.targetField()->commit();
    EXPECT_FALSE(fresh.canSave());
    // Grouped text such as "5,000.00" is accepted as 5000.
    type(fresh.targetField(), QStringLiteral("5,000.00"));
    fresh.targetField()->commit();
    // Clicking the switch turns the target date off; the picker hides and the goal saves with no
    // date.
    fresh.dateSwitch()->click();
    EXPECT_FALSE(fresh.datePicker()->isVisibleTo(&fresh));
    fresh.primaryButton()->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Goal"));
    ASSERT_EQ(store->library().goals.size(), 2u);
    EXPECT_EQ(store->library().goals[1].name, QStringLiteral("Emergency Fund"));
    EXPECT_EQ(store->library().goals[1].target, Decimal(5000));
    EXPECT_EQ(store->library().goals[1].targetDate, std::nullopt);

    const SavingsGoal first = store->library().goals[0];
    GoalEditor edit(first.id, context);
    EXPECT_EQ(edit.nameField()->text(), QStringLiteral("Trip"));
    EXPECT_FALSE(edit.dateSwitch()->isChecked());
    ASSERT_NE(edit.destructiveButton(), nullptr);
    edit.destructiveButton()->click();
    // The confirmation's button named "confirmDestructive" carries out the delete.
    edit.destructiveConfirmation()->findChild<QPushButton*>(QStringLiteral("confirmDestructive"))->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Goal"));
    EXPECT_EQ(store->library().goals.size(), 1u);
    undo.undo();
    // Undo restores the deleted goal unchanged at its old index.
    EXPECT_EQ(store->library().goals[0], first);
}

// A new goal keeps the editor's date, a year from the moment the sheet opened: seen a moment
// later, the card asks for a twelfth of what is left each month.
TEST_F(PlanningScreensTest, ANewGoalForAYearFromNowNeedsATwelfthAMonth)
{
    // The Canadian locale fixes the currency text checked at the end, "$791.67".
    const DefaultLocale canadian("en_CA");
    setGoals({});
    // Taken before the editor exists, because the editor dates a new goal a year from when it
    // opened.
    const Instant opened = clock.now();
    GoalEditor fresh(std::nullopt, context);
    fresh.show();
    fresh.activateWindow();
    // Real key clicks need the editor to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    fresh.nameField()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fresh.nameField(), QStringLiteral("Car"));
    fresh.targetField()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fresh.targetField(), QStringLiteral("9500"));
    QTest::mouseClick(fresh.primaryButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(store->library().goals.size(), 1u);
    const SavingsGoal saved = store->library().goals[0];
    EXPECT_EQ(saved.target, Decimal(9500));
    EXPECT_EQ(saved.targetDate, clock.calendar().addingYears(opened, 1));

    // Five seconds on, twelve months remain: 9500 / 12 = 791.666…, shown as $791.67.
    clock.setNow(opened.addingSeconds(5));
    GoalsView view(context);
    view.resize(1000, 700);
    view.show();
    settle();
    ASSERT_EQ(view.cards().size(), 1);
    EXPECT_EQ(view.cards()[0]->adviceLabel()->text(), QStringLiteral("Save $791.67 a month to stay on track."));
}

// Space on a goal's "Contribute…" opens the popover; Return there adds the amount, and the
// keyboard comes back to that goal's button, on its redrawn card, in either of two goals.
TEST_F(PlanningScreensTest, TheKeyboardComesBackToTheGoalAfterAContribution)
{
    setGoals({goal("Trip", 1000, 300), goal("Car", 5000, 0)});
    GoalsView view(context);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    settle();
    // Card 1 goes first, so the test sees the keyboard return to the second goal as well as the
    // first.
    for (const qsizetype card : {1, 0}) {
        SCOPED_TRACE(card);
        const SavingsGoal before = store->library().goals[card];
        view.cards()[card]->contributeButton()->setFocus(Qt::TabFocusReason);
        // Space on the focused Contribute button opens the popover and gives its amount field the
        // keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        ASSERT_NE(view.popover(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), view.popover()->amountField());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        // The check expects exactly 25 added, so the typed keys replace the offered amount.
        EXPECT_EQ(store->library().goals[card].saved, before.saved + Decimal(25));
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "the keyboard went nowhere";
        // The card is redrawn after the contribution, yet the keyboard lands on its new Contribute
        // button.
        EXPECT_EQ(QApplication::focusWidget(), view.cards()[card]->contributeButton());
    }

    // On a card's Edit button, an undo that changes its goal leaves the keyboard on Edit.
    const Decimal contributed = store->library().goals[0].saved;
    view.cards()[0]->editButton()->setFocus(Qt::TabFocusReason);
    // The last step is card 0's contribution, so one undo takes 25 off that goal while the
    // keyboard stays on Edit.
    undo.undo();
    settle();
    EXPECT_EQ(store->library().goals[0].saved, contributed - Decimal(25));
    EXPECT_EQ(QApplication::focusWidget(), view.cards()[0]->editButton());
}
