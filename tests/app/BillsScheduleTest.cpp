/*
 * Tests reminder scheduling and balance forecasting on PlanningFixture's store, clock, calendar,
 * index and undo stack. BillsSchedule::upcoming expands each reminder into dated occurrences up to
 * a horizon, byDay groups them by local day, and summary totals them; enter and skip change the
 * store as single undo steps. BalanceForecast::forecast turns the same reminders plus recorded
 * transactions into one balance per day. Many cases put dates around the spring and autumn clock
 * changes to show that repeat steps and day boundaries follow local wall time.
 */
#include "PlanningFixture.h"

#include "money/Text.h"
#include "ops/LibraryOperations.h"
#include "planning/BalanceForecast.h"
#include "planning/BillsSchedule.h"

namespace tobaru
{
namespace
{

using Occurrence = BillsSchedule::Occurrence;

class BillsScheduleTest : public PlanningFixture
{
protected:
    // Reads the store's current library, so the result reflects the last load, enter or skip.
    QList<Occurrence> upcoming(int days = 30) const
    {
        return BillsSchedule::upcoming(store->library(), clock.now(), days, calendar());
    }

    void withReminders(std::initializer_list<ScheduledTransaction> reminders)
    {
        // Starts from base on every call, so reminders from an earlier call are dropped; the loop
        // in WindowEndsAtTheHorizonsTimeOfDay relies on this to test one reminder per case.
        Library library = base;
        for (const ScheduledTransaction& r : reminders) {
            library.scheduled.push_back(r);
        }
        load(library);
    }
};

TEST_F(BillsScheduleTest, OverdueWeeklyDatesKeepTheirWallTimeAcrossTheClockChange)
{
    // Due Thursdays at 09:00 since two weeks ago; the clocks go forward on Sunday the 8th.
    withReminders({reminder(QStringLiteral("Cleaner"), "-40", Frequency::weekly, at(2026, 2, 19, 9))});
    // With now at 5 March 10:00, the 30-day window ends 4 April 10:00. Every missed week from the
    // reminder's next date is listed on its own, and the next Thursday, 9 April, falls outside.
    const QList<Occurrence> list = upcoming();
    QList<Instant> dates;
    for (const Occurrence& o : list) {
        dates.append(o.date);
    }
    EXPECT_EQ(dates,
        (QList<Instant> {at(2026, 2, 19, 9), at(2026, 2, 26, 9), at(2026, 3, 5, 9), at(2026, 3, 12, 9),
            at(2026, 3, 19, 9), at(2026, 3, 26, 9), at(2026, 4, 2, 9)}));
    // 09:00 EST is 14:00 UTC, 09:00 EDT 13:00 UTC.
    EXPECT_EQ(at(2026, 3, 12, 9).seconds() - at(2026, 3, 5, 9).seconds(), 7 * 86400 - 3600);

    // Seven dates on seven distinct local days give seven groups; only the two before today's
    // start are overdue.
    const QList<BillsSchedule::Day> days = BillsSchedule::byDay(list, clock.now(), calendar());
    ASSERT_EQ(days.size(), 7);
    EXPECT_TRUE(days[0].overdue);
    EXPECT_TRUE(days[1].overdue);
    EXPECT_FALSE(days[2].overdue) << "today, even at an hour already past";
    EXPECT_EQ(days[3].start, at(2026, 3, 12));

    // Only the occurrence on the reminder's own next date offers Enter and Skip.
    EXPECT_TRUE(BillsSchedule::isDueForAction(list[0], calendar()));
    for (qsizetype i = 1; i < list.size(); ++i) {
        EXPECT_FALSE(BillsSchedule::isDueForAction(list[i], calendar())) << i;
    }
    // Each overdue date counts in the totals.
    EXPECT_EQ(BillsSchedule::summary(list).bills, Decimal(-280));
}

TEST_F(BillsScheduleTest, AnOccurrenceAtTheRepeatedHourOfTheAutumnChange)
{
    // Toronto's clocks go back from 02:00 to 01:00 on Sunday 1 November 2026, so 01:30 comes
    // twice that night; the first one is meant.
    clock.setNow(at(2026, 10, 29, 10));
    withReminders({reminder(QStringLiteral("Backup"), "-2", Frequency::weekly, at(2026, 10, 25, 1, 30)),
        reminder(QStringLiteral("Late Bill"), "-3", Frequency::once, at(2026, 11, 1, 1, 30))});
    // Now is 29 October 10:00 and the window ends 12 November 10:00, so Backup's 15 November date
    // is out. Late Bill adds a second entry at the same repeated instant as Backup's 1 November
    // date.
    const QList<Occurrence> list = upcoming(14);
    QList<Instant> dates;
    for (const Occurrence& o : list) {
        dates.append(o.date);
    }
    const Instant repeated = at(2026, 11, 1, 1, 30);
    EXPECT_EQ(repeated.seconds() - at(2026, 10, 25, 1, 30).seconds(), 7 * 86400) << "still summer time";
    EXPECT_EQ(dates, (QList<Instant> {at(2026, 10, 25, 1, 30), repeated, repeated, at(2026, 11, 8, 1, 30)}));
    // 8 November 01:30 is in standard time, so this week is an hour longer than seven days.
    EXPECT_EQ(at(2026, 11, 8, 1, 30).seconds() - repeated.seconds(), 7 * 86400 + 3600);
    const QList<BillsSchedule::Day> days = BillsSchedule::byDay(list, clock.now(), calendar());
    // The groups are 25 October, 1 November with both reminders, and 8 November.
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[1].start, at(2026, 11, 1));
    EXPECT_EQ(days[1].occurrences.size(), 2);
}

TEST_F(BillsScheduleTest, WindowEndsAtTheHorizonsTimeOfDay)
{
    struct Case {
        const char* name;
        Instant next;
        int days;
        bool listed;
    };
    // Now is 10:00 on 5 March; 30 days on is 4 April 10:00, after the clocks went forward.
    const Case cases[] = {
        {"horizon day, earlier hour", at(2026, 4, 4, 9), 30, true},
        {"horizon day, exactly now's hour", at(2026, 4, 4, 10), 30, true},
        {"horizon day, later hour", at(2026, 4, 4, 11), 30, false},
        {"today, later hour", at(2026, 3, 5, 23), 14, true},
        {"two weeks on, later hour", at(2026, 3, 19, 10, 1), 14, false},
        {"ninety days", at(2026, 6, 3, 9), 90, true},
    };
    for (const Case& c : cases) {
        withReminders({reminder(QStringLiteral("Once"), "-1", Frequency::once, c.next)});
        EXPECT_EQ(upcoming(c.days).size(), c.listed ? 1 : 0) << c.name;
    }
    // The horizon keeps now's wall time. Adding 30 × 86400 seconds instead would land on 11:00
    // after the spring change.
    EXPECT_EQ(BillsSchedule::horizon(clock.now(), 30, calendar()), at(2026, 4, 4, 10));
}

TEST_F(BillsScheduleTest, OrderEndingsAndTheCap)
{
    ScheduledTransaction late = reminder(QStringLiteral("Late"), "-1", Frequency::once, at(2026, 3, 10, 18));
    ScheduledTransaction first = reminder(QStringLiteral("First"), "-1", Frequency::once, at(2026, 3, 10, 9));
    ScheduledTransaction second = reminder(QStringLiteral("Second"), "-1", Frequency::monthly, at(2026, 3, 10, 9));
    ScheduledTransaction ended = reminder(QStringLiteral("Ended"), "-1", Frequency::monthly, at(2026, 3, 10, 9));
    // An end date before the next date yields no occurrence at all.
    ended.endDate = at(2026, 3, 1);
    // Weekly since 2016 gives more than 500 dates within the window, so the list is cut to its
    // first 500, starting from the old next date.
    ScheduledTransaction ancient = reminder(QStringLiteral("Ancient"), "-1", Frequency::weekly, at(2016, 3, 3, 9));
    withReminders({late, first, second, ended});
    QStringList payees;
    for (const Occurrence& o : upcoming()) {
        payees.append(o.item.payee);
    }
    // Equal instants in library order, then by time of day; an end before the next date
    // gives nothing; a one-off once.
    EXPECT_EQ(payees, (QStringList {"First", "Second", "Late"}));

    withReminders({ancient});
    const QList<Occurrence> capped = upcoming();
    EXPECT_EQ(capped.size(), 500);
    EXPECT_EQ(capped.front().date, at(2016, 3, 3, 9));
}

TEST_F(BillsScheduleTest, SummaryCountsBillsAndIncomeButNeverTransfers)
{
    // An empty list sums to a default Summary whose net is zero, not negative.
    EXPECT_EQ(BillsSchedule::summary({}), BillsSchedule::Summary {});
    EXPECT_FALSE(BillsSchedule::summary({}).net().isNegative());

    ScheduledTransaction move = reminder(QStringLiteral("To Savings"), "-500", Frequency::monthly, at(2026, 3, 6, 9));
    move.transferAccountID = savings;
    ScheduledTransaction incomingMove = move;
    incomingMove.id = QUuid::createUuid();
    incomingMove.amount = Decimal(300);
    // Hydro falls once, on 6 March; its 6 April date is past the horizon. Pay falls on 13 and 27
    // March for 4000. Zero adds nothing, and both transfers are left out whichever way their
    // amounts point. The net is 4000 - 118.40 = 3881.60.
    withReminders({reminder(QStringLiteral("Hydro"), "-118.40", Frequency::monthly, at(2026, 3, 6, 9)),
        reminder(QStringLiteral("Pay"), "2000", Frequency::biweekly, at(2026, 3, 13, 9)),
        reminder(QStringLiteral("Zero"), "0", Frequency::monthly, at(2026, 3, 6, 9)), move, incomingMove});
    const BillsSchedule::Summary sums = BillsSchedule::summary(upcoming());
    EXPECT_EQ(sums.bills, dec("-118.40"));
    EXPECT_EQ(sums.income, Decimal(4000));
    EXPECT_EQ(sums.net(), dec("3881.60"));
}

TEST_F(BillsScheduleTest, RowTextsAndGridOrder)
{
    ScheduledTransaction bill = reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 8, 9));
    bill.categoryID = groceries;
    bill.autoEnter = true;
    ScheduledTransaction plain = reminder(QStringLiteral("hydro"), "-5", Frequency::biweekly, at(2026, 3, 8, 9));
    ScheduledTransaction move = reminder(QStringLiteral("Apartment"), "-500", Frequency::yearly, at(2026, 3, 8, 9));
    move.transferAccountID = savings;
    ScheduledTransaction gone = reminder(QStringLiteral("bank"), "-1", Frequency::once, at(2026, 3, 8, 9));
    gone.transferAccountID = QUuid::createUuid();
    gone.accountID = QUuid::createUuid();
    withReminders({bill, plain, move, gone});

    EXPECT_EQ(
        BillsSchedule::subtitle(bill, index()), QStringLiteral("Chequing · Food: Groceries · Monthly · Auto-enter"));
    EXPECT_EQ(BillsSchedule::subtitle(plain, index()), QStringLiteral("Chequing · Uncategorized · Every 2 Weeks"));
    EXPECT_EQ(BillsSchedule::subtitle(move, index()), QStringLiteral("Chequing · Transfer → Savings · Yearly"));
    // Unknown account and transfer target ids still keep their slots, as empty names.
    EXPECT_EQ(BillsSchedule::subtitle(gone, index()), QStringLiteral(" · Transfer →  · Once"));

    QStringList payees;
    for (const ScheduledTransaction& r :
        BillsSchedule::byPayee(store->library(), Text::nameCollator(QLocale(QLocale::English)))) {
        payees.append(r.payee);
    }
    // Under the English collator, ordering ignores case enough to put "bank" between "Apartment"
    // and "Hydro".
    EXPECT_EQ(payees, (QStringList {"Apartment", "bank", "Hydro", "hydro"}));

    const Occurrence whole {bill, Instant::fromSeconds(1773576000)};
    const Occurrence half {bill, Instant::fromMicroseconds(1500000)};
    // The id is the reminder's braceless upper-case uuid, a dash, and the occurrence's seconds
    // with a fraction, which shows ".0" even for whole seconds.
    EXPECT_EQ(whole.id(), bill.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-1773576000.0"));
    // 1500000 microseconds gives "1.5" as the last dash-separated section.
    EXPECT_EQ(half.id().section(u'-', -1), QStringLiteral("1.5"));
}

TEST_F(BillsScheduleTest, EnterAndSkipAreEachOneUndoStep)
{
    const ScheduledTransaction hydroBill
        = reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 1, 9));
    withReminders({hydroBill});

    // Enter records a transaction on the occurrence's date and moves the monthly reminder on by
    // one month, all as one undo step named after the payee.
    BillsSchedule::enter(*store, {hydroBill, hydroBill.nextDate}, calendar());
    ASSERT_EQ(store->library().transactions.size(), 1u);
    EXPECT_EQ(store->library().transactions[0].date, at(2026, 3, 1, 9)) << "recorded on its past next date";
    EXPECT_EQ(store->library().scheduled[0].nextDate, at(2026, 4, 1, 9));
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enter Hydro"));
    // The same due date again, as a second press before the list is drawn again: nothing.
    BillsSchedule::enter(*store, {hydroBill, hydroBill.nextDate}, calendar());
    BillsSchedule::skip(*store, {hydroBill, hydroBill.nextDate}, calendar());
    EXPECT_EQ(store->library().transactions.size(), 1u);
    EXPECT_EQ(undo.undoCount(), 1u);

    BillsSchedule::skip(*store, {hydroBill, at(2026, 4, 1, 9)}, calendar());
    EXPECT_EQ(store->library().scheduled[0].nextDate, at(2026, 5, 1, 9));
    EXPECT_EQ(store->library().transactions.size(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Skip Hydro"));

    // Undo runs newest first: the skip is undone, then the enter, which removes the transaction
    // and restores 1 March.
    undo.undo();
    EXPECT_EQ(store->library().scheduled[0].nextDate, at(2026, 4, 1, 9));
    undo.undo();
    EXPECT_TRUE(store->library().transactions.isEmpty());
    EXPECT_EQ(store->library().scheduled[0].nextDate, at(2026, 3, 1, 9));

    // A reminder removed meanwhile: nothing changes and nothing is recorded.
    load(base);
    BillsSchedule::skip(*store, {hydroBill, hydroBill.nextDate}, calendar());
    BillsSchedule::enter(*store, {hydroBill, hydroBill.nextDate}, calendar());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(BillsScheduleTest, AReminderOfAGoneAccountCannotBeEntered)
{
    const ScheduledTransaction orphan
        = reminder(QStringLiteral("Hydro"), "-118", Frequency::monthly, at(2026, 3, 6, 9), QUuid::createUuid());
    withReminders({orphan});
    EXPECT_TRUE(BillsSchedule::enterRefusal(orphan, index()));
    EXPECT_FALSE(
        BillsSchedule::enterRefusal(reminder(QStringLiteral("Ok"), "-1", Frequency::once, at(2026, 3, 6)), index()));

    // A refused enter adds no transaction and leaves no undo step, while skip still goes ahead.
    BillsSchedule::enter(*store, {orphan, orphan.nextDate}, calendar());
    EXPECT_TRUE(store->library().transactions.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    // Skipping it is still allowed.
    BillsSchedule::skip(*store, {orphan, orphan.nextDate}, calendar());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Skip Hydro"));
}

// ---- Forecast

class ForecastTest : public BillsScheduleTest
{
protected:
    // Collects only the balances, as doubles, so whole series compare in one expectation.
    QList<double> balances(const QUuid& account, int days = 30) const
    {
        QList<double> values;
        for (const BalanceForecast::Point& p :
            BalanceForecast::forecast(index(), account, clock.now(), days, calendar())) {
            values.append(p.balance);
        }
        return values;
    }
};

TEST_F(ForecastTest, FlatWithoutRemindersOnePointPerDayThroughTheHorizon)
{
    const QList<BalanceForecast::Point> points
        = BalanceForecast::forecast(index(), chequing, clock.now(), 30, calendar());
    // Thirty days give 31 points, one per local day start, today and the horizon day both
    // included.
    ASSERT_EQ(points.size(), 31);
    EXPECT_EQ(points.front().date, at(2026, 3, 5));
    EXPECT_EQ(points[4].date, at(2026, 3, 9)) << "starts of days across the clock change";
    EXPECT_EQ(points.back().date, at(2026, 4, 4));
    for (const BalanceForecast::Point& p : points) {
        EXPECT_EQ(p.balance, 1000.0);
    }
    EXPECT_EQ(balances(chequing, 90).size(), 91);
    EXPECT_EQ(balances(chequing, 14).size(), 15);
    // An unknown account starts from zero.
    EXPECT_EQ(balances(QUuid::createUuid(), 14), QList<double>(15, 0.0));
}

TEST_F(ForecastTest, OverdueDatesLandOnTodayAndTransfersMoveBothAccounts)
{
    ScheduledTransaction move = reminder(QStringLiteral("To Savings"), "-500", Frequency::once, at(2026, 3, 7, 9));
    move.transferAccountID = savings;
    ScheduledTransaction selfMove = reminder(QStringLiteral("Loop"), "-70", Frequency::once, at(2026, 3, 7, 9));
    selfMove.transferAccountID = chequing;
    withReminders({reminder(QStringLiteral("Cleaner"), "-40", Frequency::weekly, at(2026, 2, 19, 9)), move, selfMove,
        reminder(QStringLiteral("Pay"), "2000.50", Frequency::once, at(2026, 3, 6, 23, 30))});

    const QList<double> cheq = balances(chequing, 7);
    // 19 Feb, 26 Feb and today: three Cleaner dates on today's point, once each.
    EXPECT_EQ(cheq, (QList<double> {880, 2880.5, 2380.5, 2380.5, 2380.5, 2380.5, 2380.5, 2340.5}));
    EXPECT_EQ(balances(savings, 7), (QList<double> {5000, 5000, 5500, 5500, 5500, 5500, 5500, 5500}));

    // A bill entered ahead of its date still takes its money on that date.
    ScheduledTransaction early = reminder(QStringLiteral("Gas"), "-60", Frequency::monthly, at(2026, 3, 9, 9));
    withReminders({early});
    // Entering advances the reminder past the window, and the recorded transaction takes its 60 on
    // 9 March, the fifth point, rather than today.
    BillsSchedule::enter(*store, {early, early.nextDate}, calendar());
    EXPECT_EQ(balances(chequing, 7), (QList<double> {1000, 1000, 1000, 1000, 940, 940, 940, 940}));

    EXPECT_EQ(BalanceForecast::alertLevel(index(), chequing), Decimal(100));
    EXPECT_EQ(BalanceForecast::alertLevel(index(), savings), std::nullopt);
    EXPECT_EQ(BalanceForecast::alertLevel(index(), QUuid::createUuid()), std::nullopt);
}

TEST_F(ForecastTest, TheTwentyFiveHourDayOfTheAutumnChange)
{
    clock.setNow(at(2026, 10, 30, 10));
    // Just before the day ends, on the day with an hour more, and just after.
    withReminders({reminder(QStringLiteral("Night"), "-10", Frequency::once, at(2026, 11, 1, 23, 59)),
        reminder(QStringLiteral("Repeated"), "-1", Frequency::once, at(2026, 11, 1, 1, 30)),
        reminder(QStringLiteral("Morning"), "-100", Frequency::once, at(2026, 11, 2))});
    const QList<BalanceForecast::Point> points
        = BalanceForecast::forecast(index(), chequing, clock.now(), 4, calendar());
    ASSERT_EQ(points.size(), 5);
    EXPECT_EQ(points[2].date, at(2026, 11, 1));
    EXPECT_EQ(points[3].date, at(2026, 11, 2));
    EXPECT_EQ(points[3].date.seconds() - points[2].date.seconds(), 25 * 3600);
    // Both 1 November amounts, at 01:30 and 23:59, land on that 25-hour day: 1000 - 11 = 989. The
    // midnight 2 November bill lands on the next day: 889.
    EXPECT_EQ(balances(chequing, 4), (QList<double> {1000, 1000, 989, 889, 889}));
}

TEST_F(ForecastTest, AFutureTransfersOtherLegCountsOnItsDate)
{
    // A transfer recorded ahead of its date in Chequing moves Savings on that date too.
    Library library = base;
    Transaction moved = entry(hydro, "-250", at(2026, 3, 8, 12));
    moved.transferAccountID = savings;
    LibraryOperations::upsert(library, moved);
    load(library);
    // One upsert leaves two transactions, so the transfer is stored as both legs.
    ASSERT_EQ(store->library().transactions.size(), 2);
    // 8 March is the fourth point of 5 to 10 March, when chequing loses 250 and savings gains it.
    EXPECT_EQ(balances(chequing, 5), (QList<double> {1000, 1000, 1000, 750, 750, 750}));
    EXPECT_EQ(balances(savings, 5), (QList<double> {5000, 5000, 5000, 5250, 5250, 5250}));
}

TEST_F(ForecastTest, DefaultAccountIsTheFirstOpenBankingAccountByName)
{
    EXPECT_EQ(BalanceForecast::defaultAccount(index()), chequing);
    Library library = base;
    // Closing the first stored account moves the default to savings.
    library.accounts.modify(0, [](Account& a) { a.isClosed = true; });
    load(library);
    EXPECT_EQ(BalanceForecast::defaultAccount(index()), savings);
    // With only credit cards left there is no banking account, so there is no default.
    library.accounts.removeIf([](const Account& a) { return a.type != AccountType::creditCard; });
    load(library);
    EXPECT_EQ(BalanceForecast::defaultAccount(index()), std::nullopt);
}

} // namespace
} // namespace tobaru
