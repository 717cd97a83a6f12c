/*
 * Checks scheduled reminders as they are entered, skipped and entered automatically, along with
 * category lookup by path and the recording of security prices. enterScheduled turns a reminder
 * into a transaction, steps its nextDate by the frequency and drops reminders that are finished.
 * processAutoEnter does that for due autoEnter reminders in list order, stopping at 1000 entries
 * for a long backlog. Category resolves a colon-separated path, and updatePrice keeps one price
 * point per day. Tests that pair a Toronto calendar with the fixture's calendar show that day
 * boundaries follow the calendar's zone.
 */
#include "OperationsFixture.h"

#include "ops/LibraryOperations.h"

namespace tobaru::testing
{
namespace
{

using Ops = LibraryOperations;

class ReminderTest : public OperationsFixture
{
protected:
    // Every reminder has the same payee, amount, category and memo, so the entry written from it
    // can be checked field by field; only the id differs between calls.
    ScheduledTransaction reminder(Frequency frequency, Instant next, bool autoEnter = false) const
    {
        ScheduledTransaction r;
        r.id = QUuid::createUuid();
        r.payee = QStringLiteral("Hydro");
        r.accountID = a;
        r.amount = dec("-118.40");
        r.categoryID = groceries;
        r.memo = QStringLiteral("bill");
        r.frequency = frequency;
        r.nextDate = next;
        r.autoEnter = autoEnter;
        return r;
    }
    std::vector<Instant> entryDates() const
    {
        std::vector<Instant> dates;
        for (const Transaction& t : library.transactions) {
            dates.push_back(t.date);
        }
        return dates;
    }
};

TEST_F(ReminderTest, EnteringRecordsTheOccurrenceAndAdvances)
{
    const ScheduledTransaction monthly = reminder(Frequency::monthly, at(2026, 1, 15));
    library.scheduled.push_back(monthly);

    // Both overrides are empty, so the entry takes its amount and date from the reminder.
    const std::optional<Transaction> made = Ops::enterScheduled(library, monthly.id, {}, {}, calendar);
    ASSERT_TRUE(made);
    ASSERT_EQ(library.transactions.size(), 1u);
    const Transaction& t = library.transactions[0];
    EXPECT_EQ(t, *made);
    EXPECT_EQ(t.accountID, a);
    EXPECT_EQ(t.date, at(2026, 1, 15));
    EXPECT_EQ(t.payee, QStringLiteral("Hydro"));
    EXPECT_EQ(t.amount, dec("-118.40"));
    EXPECT_EQ(t.categoryID, groceries);
    EXPECT_EQ(t.memo, QStringLiteral("bill"));
    // Entries written from a reminder start uncleared, unlike imported lines.
    EXPECT_EQ(t.cleared, ClearedState::uncleared);
    EXPECT_TRUE(t.checkNumber.isEmpty());
    EXPECT_EQ(library.scheduled[0].nextDate, at(2026, 2, 15));

    // An override date and amount go into the entry; the schedule still steps from its own date.
    Ops::enterScheduled(library, monthly.id, dec("-120"), at(2026, 2, 20), calendar);
    EXPECT_EQ(library.transactions[1].date, at(2026, 2, 20));
    EXPECT_EQ(library.transactions[1].amount, Decimal(-120));
    EXPECT_EQ(library.scheduled[0].nextDate, at(2026, 3, 15));

    const Library before = library;
    // An unknown id gives no transaction and leaves the library equal to before.
    EXPECT_EQ(Ops::enterScheduled(library, QUuid::createUuid(), {}, {}, calendar), std::nullopt);
    EXPECT_EQ(library, before);
}

TEST_F(ReminderTest, AdvancingRemovesFinishedReminders)
{
    struct Case {
        const char* name;
        Frequency frequency;
        std::optional<Instant> endDate;
        std::optional<Instant> nextDate;
    };
    // The end date is inclusive: an end of 14 February drops a monthly reminder whose next date
    // would be 15 February, while an end of 15 February keeps it. A once reminder is dropped, and
    // the others step from 15 January by a week, two weeks, three months or a year.
    const std::vector<Case> cases = {
        {"once", Frequency::once, std::nullopt, std::nullopt},
        {"past its end date", Frequency::monthly, at(2026, 2, 14), std::nullopt},
        {"ending on the next date", Frequency::monthly, at(2026, 2, 15), at(2026, 2, 15)},
        {"weekly", Frequency::weekly, std::nullopt, at(2026, 1, 22)},
        {"every two weeks", Frequency::biweekly, std::nullopt, at(2026, 1, 29)},
        {"quarterly", Frequency::quarterly, std::nullopt, at(2026, 4, 15)},
        {"yearly", Frequency::yearly, std::nullopt, at(2027, 1, 15)},
    };
    // Skipping must advance and drop reminders exactly like entering, only without writing a
    // transaction.
    for (const bool skip : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (skip ? ", skipped" : ", entered"));
            Library edited = library;
            // Neighbours before and after the reminder under test show that removal takes only
            // that reminder and keeps the order of the rest.
            const ScheduledTransaction first = reminder(Frequency::weekly, at(2026, 1, 1));
            ScheduledTransaction r = reminder(test.frequency, at(2026, 1, 15));
            r.endDate = test.endDate;
            const ScheduledTransaction last = reminder(Frequency::weekly, at(2026, 1, 2));
            for (const auto& each : {first, r, last}) {
                edited.scheduled.push_back(each);
            }
            if (skip) {
                Ops::skipScheduled(edited, r.id, calendar);
            } else {
                Ops::enterScheduled(edited, r.id, {}, {}, calendar);
            }
            EXPECT_EQ(edited.transactions.size(), skip ? 0u : 1u);
            if (test.nextDate) {
                ASSERT_EQ(edited.scheduled.size(), 3u);
                EXPECT_EQ(edited.scheduled[1].nextDate, *test.nextDate);
            } else {
                ASSERT_EQ(edited.scheduled.size(), 2u);
                EXPECT_EQ(edited.scheduled[0].id, first.id);
                EXPECT_EQ(edited.scheduled[1].id, last.id);
            }
        }
    }
}

TEST_F(ReminderTest, EnteringATransferReminderWritesBothLegs)
{
    ScheduledTransaction r = reminder(Frequency::monthly, at(2026, 1, 2));
    r.transferAccountID = b;
    r.amount = -500;
    library.scheduled.push_back(r);

    const std::optional<Transaction> made = Ops::enterScheduled(library, r.id, {}, {}, calendar);
    ASSERT_EQ(library.transactions.size(), 2u);
    // The mirror leg is written before the entry, as upsert does for new transfers.
    const Transaction& mirror = library.transactions[0];
    const Transaction& t = library.transactions[1];
    // The returned transaction keeps the reminder's category, while the stored leg has it cleared
    // because transfers carry no category, so the two differ here.
    EXPECT_EQ(made->categoryID, groceries);
    EXPECT_EQ(t.id, made->id);
    EXPECT_EQ(t.categoryID, std::nullopt);
    EXPECT_EQ(t.transferID, mirror.id);
    EXPECT_EQ(mirror.accountID, b);
    EXPECT_EQ(mirror.amount, Decimal(500));
    EXPECT_EQ(mirror.transferID, t.id);
    EXPECT_EQ(mirror.memo, QStringLiteral("bill"));
}

TEST_F(ReminderTest, AutomaticEntryCatchesUpInListOrder)
{
    const Instant now = at(2026, 3, 15, 10);
    const ScheduledTransaction weekly = reminder(Frequency::weekly, at(2026, 2, 15, 9), true);
    const ScheduledTransaction tonight = reminder(Frequency::once, at(2026, 3, 15, 18), true);
    const ScheduledTransaction manual = reminder(Frequency::monthly, at(2026, 1, 1), false);
    const ScheduledTransaction tomorrow = reminder(Frequency::monthly, at(2026, 3, 16), true);
    for (const auto& r : {weekly, tonight, manual, tomorrow}) {
        library.scheduled.push_back(r);
    }

    // Six entries: the weekly reminder from 15 February at 9:00 catches up on 15 and 22 February
    // and 1, 8 and 15 March. The once reminder at 18:00 is entered although it is later than
    // 10:00, since the whole day counts. The manual reminder is overdue but not automatic, and the
    // last one is due tomorrow.
    EXPECT_EQ(Ops::processAutoEnter(library, now, calendar), 6);
    // Every entry of the first reminder comes before the second's, so each reminder is caught up
    // in full before the next in list order.
    EXPECT_EQ(entryDates(),
        (std::vector<Instant> {at(2026, 2, 15, 9), at(2026, 2, 22, 9), at(2026, 3, 1, 9), at(2026, 3, 8, 9),
            at(2026, 3, 15, 9), at(2026, 3, 15, 18)}));
    ASSERT_EQ(library.scheduled.size(), 3u);
    EXPECT_EQ(library.scheduled[0].nextDate, at(2026, 3, 22, 9));
    EXPECT_EQ(library.scheduled[1], manual);
    EXPECT_EQ(library.scheduled[2], tomorrow);

    // A second run finds nothing due, and an empty library also gives 0.
    EXPECT_EQ(Ops::processAutoEnter(library, now, calendar), 0);
    Library empty;
    EXPECT_EQ(Ops::processAutoEnter(empty, now, calendar), 0);
}

TEST_F(ReminderTest, AutomaticEntryStopsAtOneThousand)
{
    library.scheduled.push_back(reminder(Frequency::weekly, at(2000, 1, 3), true));
    const Instant now = at(2026, 3, 15);

    // About 26 years of weekly dates are due, but entry stops after 1000, so the last entry is the
    // start plus 999 weeks.
    EXPECT_EQ(Ops::processAutoEnter(library, now, calendar), 1000);
    EXPECT_EQ(library.transactions.size(), 1000u);
    EXPECT_EQ(library.transactions.back().date, calendar.addingWeeks(at(2000, 1, 3), 999).value());
    EXPECT_EQ(library.scheduled[0].nextDate, calendar.addingWeeks(at(2000, 1, 3), 1000).value());
    // The next date stays at the start plus 1000 weeks, still not after now, so the reminder is
    // still due when entry stops.
    EXPECT_LE(library.scheduled[0].nextDate, now);
}

TEST_F(ReminderTest, AnOccurrenceAfterTheEndDateIsStillEnteredOnce)
{
    ScheduledTransaction r = reminder(Frequency::monthly, at(2026, 1, 15), true);
    // The end date lies before the first next date: the due occurrence is written once, and the
    // reminder is then removed as finished instead of being entered again.
    r.endDate = at(2026, 1, 1);
    library.scheduled.push_back(r);
    EXPECT_EQ(Ops::processAutoEnter(library, at(2026, 3, 15), calendar), 1);
    EXPECT_TRUE(library.scheduled.empty());
}

TEST_F(ReminderTest, AutomaticEntryCountsTheWholeDayInTheCalendarsZone)
{
    const Calendar toronto("America/Toronto");
    // 23:30 in Toronto is already the next day in UTC.
    const Instant lateEvening = toronto.date(2026, 3, 15, 23, 30).value();
    library.scheduled.push_back(reminder(Frequency::once, lateEvening, true));
    Library inUtc = library;
    // With Toronto's calendar the 23:30 reminder falls on the same day as 8:00 and is entered;
    // with the fixture calendar it falls on 16 March while now is on 15 March, so nothing is due.
    EXPECT_EQ(Ops::processAutoEnter(library, toronto.date(2026, 3, 15, 8).value(), toronto), 1);
    EXPECT_EQ(Ops::processAutoEnter(inUtc, toronto.date(2026, 3, 15, 8).value(), calendar), 0);
}

using CategoryPathTest = OperationsFixture;

TEST_F(CategoryPathTest, FindsByNameOrPath)
{
    library.categories.clear();
    const auto add = [&](const char* name, std::optional<QUuid> parent) {
        const QUuid id = QUuid::createUuid();
        library.categories.push_back(Category {id, QString::fromUtf8(name), CategoryKind::expense, parent, false});
        return id;
    };
    const QUuid auto_ = add("Auto", std::nullopt);
    const QUuid fuelUnderAuto = add("Fuel", auto_);
    const QUuid home = add("Home", std::nullopt);
    const QUuid fuelUnderHome = add("Fuel", home);
    const QUuid insurance = add("Insurance", home);
    const QUuid interestTop = add("Interest", std::nullopt);
    const QUuid fees = add("Fees", std::nullopt);
    const QUuid bank = add("Bank", fees);
    const QUuid interest = add("Interest", bank);
    // This category's parent id names no category, so lookup must cope with a broken parent chain.
    add("Orphan", QUuid::createUuid());

    struct Case {
        const char* path;
        std::optional<QUuid> expected;
    };
    // Segments are split at colons, trimmed of spaces and tabs, and matched ignoring letter case
    // against the last segment's name, with no prefix matching. Among categories of that name, the
    // one whose nearest parents match the most preceding segments wins. Ties go to the first in
    // list order, as "Nowhere: Fuel" and "Fees: Interest" show.
    const std::vector<Case> cases = {
        {"fuel", fuelUnderAuto},
        {"FUEL", fuelUnderAuto},
        {"Home: Fuel", fuelUnderHome},
        {"home:fuel", fuelUnderHome},
        {"Auto: Insurance", insurance},
        {"Nowhere: Fuel", fuelUnderAuto},
        {" \tHome \t:\t Fuel ", fuelUnderHome},
        {"Home::Fuel", fuelUnderHome},
        {"Home: Fuel:", fuelUnderHome},
        {"Home: Fuel: ", std::nullopt},
        {":", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Fees: Bank: Interest", interest},
        {"Other: Bank: Interest", interest},
        {"Bank: Interest", interest},
        {"Fees: Interest", interestTop},
        {"Interest", interestTop},
        {"Fees: Other: Interest", interestTop},
        {"Orphan: x", std::nullopt},
        {"Missing", std::nullopt},
        {"Fue", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        const std::optional<Category> found = Ops::category(library, QString::fromUtf8(test.path));
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, test.expected);
    }
}

using PriceTest = OperationsFixture;

TEST_F(PriceTest, RecordsOnePointPerDayAndKeepsTheNewestAsCurrent)
{
    const QUuid fund = QUuid::createUuid();
    Security security {fund, QStringLiteral("F"), {}, SecurityKind::etf, dec("10"), {}};
    security.priceHistory = {PricePoint {at(2026, 1, 5, 16), dec("10")}, PricePoint {at(2026, 2, 2, 16), dec("10")}};
    library.securities.push_back(security);

    struct Step {
        const char* name;
        const char* price;
        Instant date;
        std::vector<std::pair<Instant, const char*>> history;
        const char* current;
    };
    // The same library goes through every step in order. A price of zero or below is ignored, and
    // a price on a day already held replaces that day's point whatever its time. The current price
    // follows only the newest point, so a back-dated price is inserted in date order without
    // changing it.
    const std::vector<Step> steps = {
        {"zero is ignored", "0", at(2026, 3, 1), {{at(2026, 1, 5, 16), "10"}, {at(2026, 2, 2, 16), "10"}}, "10"},
        {"negative is ignored", "-3", at(2026, 3, 1), {{at(2026, 1, 5, 16), "10"}, {at(2026, 2, 2, 16), "10"}}, "10"},
        {"a newer day is appended and current", "11.5", at(2026, 3, 1, 9),
            {{at(2026, 1, 5, 16), "10"}, {at(2026, 2, 2, 16), "10"}, {at(2026, 3, 1, 9), "11.5"}}, "11.5"},
        {"the same day keeps the later price", "12", at(2026, 3, 1, 17),
            {{at(2026, 1, 5, 16), "10"}, {at(2026, 2, 2, 16), "10"}, {at(2026, 3, 1, 17), "12"}}, "12"},
        {"a back-dated price is placed in order but does not become current", "8", at(2025, 3, 1),
            {{at(2025, 3, 1), "8"}, {at(2026, 1, 5, 16), "10"}, {at(2026, 2, 2, 16), "10"}, {at(2026, 3, 1, 17), "12"}},
            "12"},
        {"replacing the newest day's price changes the current price", "9", at(2026, 3, 1, 8),
            {{at(2025, 3, 1), "8"}, {at(2026, 1, 5, 16), "10"}, {at(2026, 2, 2, 16), "10"}, {at(2026, 3, 1, 8), "9"}},
            "9"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Ops::updatePrice(library, fund, dec(step.price), step.date, calendar);
        QList<PricePoint> expected;
        for (const auto& [date, price] : step.history) {
            expected.append(PricePoint {date, dec(price)});
        }
        EXPECT_EQ(library.securities[0].priceHistory, expected);
        EXPECT_EQ(library.securities[0].price, dec(step.current));
    }

    // An unknown security id changes nothing.
    const Library before = library;
    Ops::updatePrice(library, QUuid::createUuid(), dec("5"), at(2026, 3, 2), calendar);
    EXPECT_EQ(library, before);
}

TEST_F(PriceTest, SameDayFollowsTheCalendarsZone)
{
    const Calendar toronto("America/Toronto");
    // 18:00 and 20:00 on 1 March in Toronto fall on two days in UTC.
    const Instant evening = toronto.date(2026, 3, 1, 18).value();
    const Instant later = toronto.date(2026, 3, 1, 20).value();
    // The Toronto calendar keeps one point for the day, while the fixture calendar sees two days
    // and keeps both; either way the current price is the later call's, 2.
    for (const auto& [zone, points] : {std::pair {toronto, 1}, std::pair {calendar, 2}}) {
        SCOPED_TRACE(zone.timeZoneId().toStdString());
        Library edited = library;
        const QUuid fund = QUuid::createUuid();
        edited.securities.push_back(Security {fund, QStringLiteral("F"), {}, SecurityKind::etf, dec("10"), {}});
        Ops::updatePrice(edited, fund, dec("1"), evening, zone);
        Ops::updatePrice(edited, fund, dec("2"), later, zone);
        EXPECT_EQ(edited.securities[0].priceHistory.size(), points);
        EXPECT_EQ(edited.securities[0].price, Decimal(2));
    }
}

} // namespace
} // namespace tobaru::testing
