/*
 * Tests the recurrence arithmetic of scheduled transactions and their income and transfer
 * classification. The free function next() steps one date by a Frequency, and
 * ScheduledTransaction::occurrences() lists due dates up to a horizon and an end date. Dates are
 * built and read in the Toronto calendar, and texts() turns results into readable strings, so a
 * failing case prints dates rather than raw instants.
 */
#include "model/ScheduledTransaction.h"
#include "support/TestCalendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;

namespace
{

// Nine in the morning by default, so every expected string below ends in " 9".
Instant morningOf(int year, int month, int day, int hour = 9)
{
    return *toronto().date(year, month, day, hour);
}

std::vector<std::string> texts(const std::vector<Instant>& dates)
{
    std::vector<std::string> result;
    for (const Instant date : dates) {
        const DateComponents c = toronto().components(date);
        // Formats as year-month-day with a zero-padded month and day and an unpadded hour, e.g.
        // "2026-01-31 9".
        result.push_back(QStringLiteral("%1-%2-%3 %4")
                             .arg(c.year)
                             .arg(c.month, 2, 10, QLatin1Char('0'))
                             .arg(c.day, 2, 10, QLatin1Char('0'))
                             .arg(c.hour)
                             .toStdString());
    }
    return result;
}

// Only the frequency and the two dates are set; every other field keeps its default.
ScheduledTransaction reminder(Frequency frequency, Instant nextDate, std::optional<Instant> endDate = std::nullopt)
{
    return ScheduledTransaction {.frequency = frequency, .nextDate = nextDate, .endDate = endDate};
}

} // namespace

TEST(ScheduledTransactionTest, NextDateByFrequency)
{
    struct Case {
        Frequency frequency;
        Instant from;
        std::optional<Instant> next;
    };
    // Month-based steps clamp to the last day of a shorter month. 31 January goes to 28 February
    // in 2026 but to 29 February in the leap year 2028, and 29 February plus a year becomes 28
    // February. once has no next date.
    const Case cases[] = {
        {Frequency::once, morningOf(2026, 1, 31), std::nullopt},
        {Frequency::weekly, morningOf(2026, 1, 31), morningOf(2026, 2, 7)},
        {Frequency::biweekly, morningOf(2026, 1, 31), morningOf(2026, 2, 14)},
        {Frequency::monthly, morningOf(2026, 1, 31), morningOf(2026, 2, 28)},
        {Frequency::monthly, morningOf(2028, 1, 31), morningOf(2028, 2, 29)},
        {Frequency::quarterly, morningOf(2026, 11, 30), morningOf(2027, 2, 28)},
        {Frequency::yearly, morningOf(2028, 2, 29), morningOf(2029, 2, 28)},
        // Calendar days keep the wall time across the spring change.
        {Frequency::weekly, morningOf(2026, 3, 5), morningOf(2026, 3, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.frequency).toStdString() + " from " + texts({c.from}).front());
        // The spring case expects hour 9 a week on; adding seven times 86400 seconds across the
        // clock change would not land there.
        EXPECT_EQ(next(c.frequency, c.from, toronto()), c.next);
    }
}

TEST(ScheduledTransactionTest, OccurrencesUpToTheHorizonAndTheEndDate)
{
    struct Case {
        const char* name;
        ScheduledTransaction reminder;
        Instant horizon;
        std::vector<std::string> expected;
    };
    const Instant jan31 = morningOf(2026, 1, 31);
    // Each step starts from the previous occurrence, not from the original day, so a monthly
    // series from 31 January stays on the 28th after February. Both the horizon and the end date
    // are inclusive. A next date already in the past is listed first and stepped forward from.
    const Case cases[] = {
        {"once, due before the horizon", reminder(Frequency::once, jan31), morningOf(2026, 6, 1), {"2026-01-31 9"}},
        {"once, due after the horizon", reminder(Frequency::once, jan31), morningOf(2026, 1, 30), {}},
        {"monthly from the 31st steps from the clamped day", reminder(Frequency::monthly, jan31),
            morningOf(2026, 4, 30), {"2026-01-31 9", "2026-02-28 9", "2026-03-28 9", "2026-04-28 9"}},
        {"quarterly from 30 November", reminder(Frequency::quarterly, morningOf(2026, 11, 30)), morningOf(2027, 6, 1),
            {"2026-11-30 9", "2027-02-28 9", "2027-05-28 9"}},
        {"yearly from 29 February", reminder(Frequency::yearly, morningOf(2028, 2, 29)), morningOf(2030, 12, 31),
            {"2028-02-29 9", "2029-02-28 9", "2030-02-28 9"}},
        {"an occurrence exactly morningOf the horizon counts", reminder(Frequency::weekly, jan31),
            morningOf(2026, 2, 14), {"2026-01-31 9", "2026-02-07 9", "2026-02-14 9"}},
        {"one second after the horizon does not", reminder(Frequency::weekly, jan31),
            morningOf(2026, 2, 14).addingSeconds(-1), {"2026-01-31 9", "2026-02-07 9"}},
        {"an occurrence exactly morningOf the end date counts",
            reminder(Frequency::weekly, jan31, morningOf(2026, 2, 7)), morningOf(2027, 1, 1),
            {"2026-01-31 9", "2026-02-07 9"}},
        {"an end date before the next date", reminder(Frequency::weekly, jan31, morningOf(2026, 1, 30)),
            morningOf(2027, 1, 1), {}},
        {"overdue dates come first, from the next date", reminder(Frequency::biweekly, morningOf(2025, 12, 1)),
            morningOf(2025, 12, 31), {"2025-12-01 9", "2025-12-15 9", "2025-12-29 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(c.reminder.occurrences(c.horizon, toronto())), c.expected);
    }
}

TEST(ScheduledTransactionTest, OccurrencesStopAtFiveHundred)
{
    // Weekly over twenty years would give roughly a thousand dates, so a result of 500 shows a cap
    // on the count. The list starts at the next date and is in ascending order.
    const auto dates = reminder(Frequency::weekly, morningOf(2026, 1, 1)).occurrences(morningOf(2046, 1, 1), toronto());
    ASSERT_EQ(dates.size(), 500u);
    EXPECT_EQ(dates.front(), morningOf(2026, 1, 1));
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
}

TEST(ScheduledTransactionTest, IncomeIsAnInflowThatIsNoTransfer)
{
    struct Case {
        const char* amount;
        bool transfer;
        bool income;
    };
    // Only a positive amount with no transfer account is income. A zero amount is not, and a
    // transfer is never income, whatever its sign.
    const Case cases[] = {
        {"500", false, true}, {"500", true, false}, {"-80", false, false}, {"0", false, false}, {"-80", true, false}};
    for (const Case& c : cases) {
        ScheduledTransaction s {.amount = *Decimal::parse(c.amount)};
        if (c.transfer) {
            // Any set account ID, here a fresh random one, makes it a transfer, and isTransfer()
            // must agree with that.
            s.transferAccountID = QUuid::createUuid();
        }
        EXPECT_EQ(s.isIncome(), c.income) << c.amount << " transfer " << c.transfer;
        EXPECT_EQ(s.isTransfer(), c.transfer);
    }
}
