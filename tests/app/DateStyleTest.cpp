/*
 * Checks that one instant, used as a bill's due date, an entry's date, a goal's target date and an
 * account's opening date, reads as the same short date in the register table, the reminders list
 * and every date field, under each of three locales. The library is built and loaded once, before
 * the loop. Each pass sets the locale first and then builds its models and editors, so they are
 * made under that locale.
 */
#include "DefaultLocale.h"
#include "PlanningFixture.h"

#include "accounts/AccountEditor.h"
#include "kit/DateField.h"
#include "kit/ShortDate.h"
#include "planning/GoalEditor.h"
#include "planning/RemindersModel.h"
#include "planning/ScheduledEditor.h"
#include "register/RegisterTableModel.h"

using namespace tobaru;

class DateStyleTest : public PlanningFixture
{
};

TEST_F(DateStyleTest, TablesAndDateFieldsWriteOneShortDateInTheUsersLocale)
{
    const Instant day = at(2026, 12, 13, 9);
    Library library = base;
    ScheduledTransaction bill = reminder(QStringLiteral("Hydro"), "-80", Frequency::monthly, day);
    library.scheduled.push_back(bill);
    library.transactions.push_back(entry(hydro, "-80", day));
    SavingsGoal goal;
    goal.id = QUuid::createUuid();
    goal.name = QStringLiteral("Trip");
    goal.target = Decimal(1000);
    goal.targetDate = day;
    library.goals.push_back(goal);
    library.accounts.modify(0, [&](Account& account) { account.openingDate = day; });
    load(library);

    for (const char* locale : {"en_US", "en_CA", "fr_CA"}) {
        SCOPED_TRACE(locale);
        // The destructor puts back the earlier default locale, so the next pass and later tests
        // start from it.
        const DefaultLocale chosen(locale);
        const QString expected = ShortDate::text(day, calendar());
        // Guards the expected text itself, so the comparisons below cannot pass with a date that
        // has lost its year.
        EXPECT_TRUE(expected.contains(u"2026")) << expected.toStdString();

        RegisterTableModel registerModel;
        registerModel.setPresentation(Formatting(), QStringLiteral("CAD"), calendar(), clock.now());
        registerModel.show(store->index(), chequing, {0});
        EXPECT_EQ(
            registerModel.data(registerModel.index(0, static_cast<int>(RegisterColumn::date))).toString(), expected);

        const QList<RemindersModel::Row> bills
            = RemindersModel::rows(index(), calendar(), QStringLiteral("CAD"), Formatting());
        // The bill added above should be the only reminder.
        ASSERT_EQ(bills.size(), 1);
        EXPECT_EQ(bills[0].texts[RemindersModel::nextDue], expected);

        DateField field(calendar());
        field.setValue(day);
        EXPECT_EQ(field.text(), expected);
        ScheduledEditor billEditor(bill.id, context);
        EXPECT_EQ(billEditor.nextDueField()->text(), expected);
        GoalEditor goalEditor(goal.id, context);
        EXPECT_EQ(goalEditor.datePicker()->text(), expected);
        AccountEditor accountEditor(chequing, context);
        EXPECT_EQ(accountEditor.openingDatePicker()->text(), expected);
    }
}
