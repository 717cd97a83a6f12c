/*
 * Drives the scheduled-reminder editor the way a person would, through the sheet that hosts it,
 * and checks what lands in the store's library and on the undo stack. Each test opens the sheet,
 * sets its fields through the editor's own widgets, clicks the primary button to save, and reads
 * the saved reminder back. The first test starts a new reminder, and the second edits one already
 * loaded into the store.
 */
#include "PlanningFixture.h"

#include "frame/SheetScaffold.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/CategoryPicker.h"
#include "kit/DateField.h"
#include "planning/ScheduledEditor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tobaru
{
namespace
{

using Kind = ScheduledEditor::Kind;

class ScheduledEditorTest : public PlanningFixture
{
protected:
    // With no id the sheet is for a new reminder, and with one it edits that stored reminder.
    // Showing it and settling the event loop first lets a test read widgets that are already laid
    // out.
    std::unique_ptr<SheetScaffold> open(std::optional<QUuid> id)
    {
        auto sheet = ScheduledEditor::sheet(id, context);
        sheet->show();
        settle();
        return sheet;
    }

    static ScheduledEditor& editorOf(const SheetScaffold& sheet)
    {
        // The cast is unchecked, so it holds only for sheets built by ScheduledEditor::sheet.
        return *static_cast<ScheduledEditor*>(sheet.content());
    }

    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        // setText alone never emits textEdited, because that signal marks user edits only.
        // Emitting it makes the editor react as if the text had been typed.
        emit field->textEdited(text);
    }

    static int entryOf(const SectionedPicker& picker, const QUuid& id)
    {
        for (int i = 0; i < picker.listed().size(); ++i) {
            if (picker.listed()[i].id == id) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(ScheduledEditorTest, NewTransferThroughTheForm)
{
    auto sheet = open(std::nullopt);
    ScheduledEditor& editor = editorOf(*sheet);
    EXPECT_FALSE(sheet->destructiveButton());
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    EXPECT_EQ(editor.accountPicker()->selection(), chequing);
    EXPECT_EQ(editor.accountLabel()->text(), QStringLiteral("Pay From"));

    typeInto(editor.payeeField(), QStringLiteral("To Savings"));
    typeInto(editor.amountField(), QStringLiteral("-250"));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());

    // Each kind button's id in the group is its Kind value cast to int.
    editor.kindButtons()->button(static_cast<int>(Kind::income))->click();
    EXPECT_EQ(editor.accountLabel()->text(), QStringLiteral("Deposit To"));
    editor.kindButtons()->button(static_cast<int>(Kind::transfer))->click();
    EXPECT_FALSE(editor.isCategoryShown());
    EXPECT_TRUE(editor.isTransferShown());
    EXPECT_FALSE(sheet->primaryButton()->isEnabled()) << "a transfer needs an account to pay into";
    EXPECT_EQ(entryOf(*editor.transferPicker(), chequing), -1) << "never the account it pays from";
    editor.transferPicker()->pick(entryOf(*editor.transferPicker(), savings));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());

    EXPECT_FALSE(editor.isEndDateShown());
    editor.endsBox()->setChecked(true);
    EXPECT_TRUE(editor.isEndDateShown());
    editor.endDateField()->pickDay(QDate(2026, 12, 31));
    editor.autoEnterBox()->setChecked(true);

    sheet->primaryButton()->click();
    ASSERT_EQ(store->library().scheduled.size(), 1u);
    const ScheduledTransaction& saved = store->library().scheduled[0];
    EXPECT_EQ(saved.amount, Decimal(-250));
    EXPECT_EQ(saved.transferAccountID, savings);
    EXPECT_EQ(saved.endDate, at(2026, 12, 31, 10)) << "the picked day at the draft's time of day";
    EXPECT_TRUE(saved.autoEnter);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Reminder"));
}

TEST_F(ScheduledEditorTest, EditingLoadsTheStoredReminder)
{
    ScheduledTransaction r = reminder(QStringLiteral("Pay"), "2000", Frequency::biweekly, at(2026, 3, 13, 9));
    r.categoryID = salary;
    r.memo = QStringLiteral("net");
    Library library = base;
    library.scheduled.push_back(r);
    // The reminder must be in the store before the sheet opens, since the sheet finds it by id.
    load(library);

    auto sheet = open(r.id);
    ScheduledEditor& editor = editorOf(*sheet);
    ASSERT_TRUE(sheet->destructiveButton());
    EXPECT_TRUE(editor.kindButtons()->button(static_cast<int>(Kind::income))->isChecked());
    EXPECT_EQ(editor.amountField()->value(), Decimal(2000));
    EXPECT_EQ(editor.categoryPicker()->selection(), salary);
    EXPECT_EQ(editor.nextDueField()->date(), QDate(2026, 3, 13));
    EXPECT_EQ(editor.memoField()->text(), QStringLiteral("net"));
    EXPECT_FALSE(editor.endsBox()->isChecked());

    // A later due date keeps the reminder's time of day.
    editor.nextDueField()->pickDay(QDate(2026, 3, 20));
    sheet->primaryButton()->click();
    EXPECT_EQ(store->library().scheduled[0].nextDate, at(2026, 3, 20, 9));
    EXPECT_EQ(store->library().scheduled[0].amount, Decimal(2000));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Reminder"));
    // Saving the edit adds exactly one undo step.
    EXPECT_EQ(undo.undoCount(), 1u);
}

} // namespace
} // namespace tobaru
