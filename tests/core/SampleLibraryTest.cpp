/*
 * Tests SampleLibrary::make and the SplitMix64 generator it draws from. SplitMix64 raw, bounded,
 * integer and signed-unit draws are pinned to fixed numbers. The library is checked for
 * repeatability under one instant and zone, and against a JSON snapshot with renumbered ids. It is
 * also checked against exact drawn amounts and prices, and against rules that must hold across
 * several instants and zones. The snapshot and draw tests depend on the order in which values are
 * drawn, so moving any draw changes their expectations.
 */
#include "ops/SampleLibrary.h"
#include "model/LibraryJson.h"
#include "ops/SplitMix64.h"
#include "support/LibraryComparison.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace tobaru
{
namespace
{

// The expected values come from an independent implementation of the published algorithm.
TEST(SplitMix64Test, KnownAnswers)
{
    // Seed 0 still gives a fixed nonzero first value.
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0xe220a8397b1dcdafULL);

    SplitMix64 raw(SampleLibrary::seed);
    EXPECT_EQ(raw.next(), 12743141070732090460ULL);
    EXPECT_EQ(raw.next(), 4174453032019639288ULL);
    EXPECT_EQ(raw.next(), 4005333522943925599ULL);

    SplitMix64 bounded(SampleLibrary::seed);
    // next(bound) matches the high 64 bits of a raw draw times the bound: 12743141070732090460 ×
    // 10 / 2^64 is about 6.9, giving 6.
    for (const std::uint64_t expected : {6, 2, 2, 0, 7}) {
        EXPECT_EQ(bounded.next(10), expected);
    }
    SplitMix64 integers(SampleLibrary::seed);
    // integer(lo, hi) adds lo to a bounded draw over hi - lo + 1 values: 12743141070732090460 × 11
    // / 2^64 is about 7.6, so 7, and -5 + 7 = 2.
    for (const std::int64_t expected : {2, -3, -3, -4, 3}) {
        EXPECT_EQ(integers.integer(-5, 5), expected);
    }
    SplitMix64 units(SampleLibrary::seed);
    // signedUnit maps a raw draw onto the signed unit range: 12743141070732090460 / 2^64 is about
    // 0.6908, and 2 × 0.6908 - 1 is about 0.3816.
    for (const double expected : {0.38161412331769906, -0.5474048953745607, -0.5657408692895178}) {
        EXPECT_EQ(units.signedUnit(), expected);
    }

    // A bound just above 2^63 rejects about half of all draws: four results take five draws.
    SplitMix64 rejecting(SampleLibrary::seed);
    // The first result is half the first raw draw; the second raw draw is rejected, and half the
    // third gives the second result.
    for (const std::uint64_t expected :
        {6371570535366045230ULL, 2002666761471962799ULL, 894429181163161222ULL, 6910305086269302102ULL}) {
        EXPECT_EQ(rejecting.next((std::uint64_t {1} << 63) + 1), expected);
    }
    // Four results with one rejection leave the state five steps on.
    EXPECT_EQ(rejecting.state, 1663341875507598587ULL);

    SplitMix64 wholeRange(SampleLibrary::seed);
    // Over the full int64 range the result is the minimum plus one raw draw: 12743141070732090460
    // - 2^63 = 3519769033877314652.
    EXPECT_EQ(wholeRange.integer(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()),
        static_cast<std::int64_t>(12743141070732090460ULL - (std::uint64_t {1} << 63)));
}

class SampleLibraryTest : public ::testing::Test
{
protected:
    // Returns the first transaction with this payee and exact date, or null.
    static const Transaction* find(const Library& library, const QString& payee, Instant date)
    {
        for (const Transaction& t : library.transactions) {
            if (t.payee == payee && t.date == date) {
                return &t;
            }
        }
        return nullptr;
    }
    // When no account has the name, records a failure and returns the first account, so the
    // library must hold at least one.
    static const Account& account(const Library& library, const char* name)
    {
        for (const Account& a : library.accounts) {
            if (a.name == QLatin1StringView(name)) {
                return a;
            }
        }
        ADD_FAILURE() << "no account " << name;
        return library.accounts[0];
    }
};

// Two runs with one instant and calendar differ only in their fresh ids, and a different currency
// changes only currencyCode once the ids are aligned.
TEST_F(SampleLibraryTest, SameNowAndZoneGiveTheSameLibraryApartFromIds)
{
    const Calendar calendar("America/Toronto");
    const Instant now = calendar.date(2026, 3, 15, 10, 30).value();
    const Library first = SampleLibrary::make(now, QStringLiteral("CAD"), calendar);
    const Library second = SampleLibrary::make(now, QStringLiteral("CAD"), calendar);

    // Ids are made fresh on each call, so the first account and transaction ids differ between
    // runs.
    EXPECT_NE(first.accounts[0].id, second.accounts[0].id);
    EXPECT_NE(first.transactions[0].id, second.transactions[0].id);
    EXPECT_EQ(withIdsOf(first, second), first);

    const Library otherCurrency = SampleLibrary::make(now, QStringLiteral("EUR"), calendar);
    EXPECT_EQ(otherCurrency.currencyCode, QStringLiteral("EUR"));
    Library renamed = withIdsOf(first, otherCurrency);
    renamed.currencyCode = first.currencyCode;
    EXPECT_EQ(renamed, first);
}

// The whole sample library for one instant and zone, its ids replaced by their order, against a
// snapshot: any changed amount, date, price, share count or name shows as a changed line. After a
// deliberate change, TOBARU_UPDATE_GOLDEN=1 rewrites the snapshot.
TEST_F(SampleLibraryTest, MatchesItsSnapshot)
{
    const Calendar calendar("America/Toronto");
    const Instant now = calendar.date(2026, 3, 15, 10, 30).value();
    const Library made = SampleLibrary::make(now, QStringLiteral("CAD"), calendar);

    Library ordered = made;
    std::uint64_t next = 0;
    // Builds version-4-style UUIDs whose last six bytes hold a counter starting at 1, so the nth
    // id handed out is the same on every run.
    const auto numbered = [&next] {
        ++next;
        return QUuid(0, 0, 0x4000, 0x80, 0, std::uint8_t(next >> 40), std::uint8_t(next >> 32),
            std::uint8_t(next >> 24), std::uint8_t(next >> 16), std::uint8_t(next >> 8), std::uint8_t(next));
    };
    const auto renumber = [&numbered](auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            list.mutableAt(i).id = numbered();
        }
    };
    // The renumbering order fixes each id: accounts, categories, transactions, split lines,
    // securities, investment transactions, scheduled entries, then goals; reordering these calls
    // changes every later id in the snapshot.
    renumber(ordered.accounts);
    renumber(ordered.categories);
    renumber(ordered.transactions);
    for (std::size_t i = 0; i < ordered.transactions.size(); ++i) {
        for (Split& line : ordered.transactions.mutableAt(i).splits) {
            line.id = numbered();
        }
    }
    renumber(ordered.securities);
    renumber(ordered.investmentTransactions);
    renumber(ordered.scheduled);
    renumber(ordered.goals);
    // One entity a line, so that a difference names what changed.
    QByteArray snapshot = LibraryJson::encode(withIdsOf(ordered, made));
    snapshot.replace("},{", "},\n{").replace("],\"", "],\n\"").append('\n');

    const QString path = QStringLiteral(TOBARU_FIXTURES_DIR "/library/sample-2026-03-15-toronto.json");
    QFile file(path);
    // With TOBARU_UPDATE_GOLDEN set, the snapshot file is overwritten and the test ends without
    // comparing.
    if (qEnvironmentVariableIsSet("TOBARU_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(snapshot);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> expected = file.readAll().split('\n');
    const QList<QByteArray> got = snapshot.split('\n');
    int shown = 0;
    // Lines are compared by position and at most five differences are reported; a side that has
    // run out shows "(nothing)".
    for (qsizetype i = 0; i < std::max(expected.size(), got.size()) && shown < 5; ++i) {
        const QByteArray want = i < expected.size() ? expected[i] : QByteArray("(nothing)");
        const QByteArray have = i < got.size() ? got[i] : QByteArray("(nothing)");
        if (want != have) {
            ADD_FAILURE() << "line " << i + 1 << "\n expected: " << want.toStdString()
                          << "\n      got: " << have.toStdString();
            ++shown;
        }
    }
    // A difference in line count fails even when all compared lines agree.
    EXPECT_EQ(got.size(), expected.size());
}

// Amounts and prices drawn in the documented order, checked against the independent
// implementation for now = 15 March 2026 10:00 UTC.
TEST_F(SampleLibraryTest, DrawsFollowTheFixedOrder)
{
    // Under UTC each at() is midnight UTC of that day, with no zone offset.
    const Calendar utc = Calendar::utc();
    const auto at = [&](int y, int m, int d) { return utc.date(y, m, d).value(); };
    const Instant now = utc.date(2026, 3, 15, 10).value();
    const Library library = SampleLibrary::make(now, QStringLiteral("CAD"), utc);

    struct Expected {
        const char* payee;
        Instant date;
        const char* amount;
    };
    // The two Mortgage Interest amounts differ by 24.60, six monthly steps of 4.10, the same step
    // the invariant test checks.
    const std::vector<Expected> entries = {
        {"Interest Payment", at(2025, 9, 28), "47.67"},
        {"Bright Hydro", at(2025, 9, 8), "-100.22"},
        {"Prairie Gas Co.", at(2025, 9, 10), "-73.85"},
        {"Maple Grocers", at(2025, 9, 3), "-174.89"},
        {"Maple Grocers", at(2025, 9, 6), "-117.17"},
        {"Bright Hydro", at(2026, 3, 8), "-98.20"},
        {"Mortgage Interest", at(2025, 9, 1), "-1675"},
        {"Mortgage Interest", at(2026, 3, 1), "-1650.40"},
        {"Loan Interest", at(2026, 3, 15), "-86.30"},
    };
    for (const Expected& e : entries) {
        SCOPED_TRACE(e.payee);
        const Transaction* t = find(library, QString::fromUtf8(e.payee), e.date);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->amount, dec(e.amount));
    }

    struct Walk {
        const char* symbol;
        const char* first;
        const char* second;
        const char* last;
    };
    // Each of the first five securities walks from its first price through weekly points to the
    // price at now.
    const std::vector<Walk> walks = {
        {"XEQT", "28.40", "28.59", "32.67"},
        {"VFV", "118.20", "117.25", "121.29"},
        {"XBB", "28.10", "28.08", "29.01"},
        {"SHOP", "96.50", "100.92", "129.11"},
        {"RY", "136.75", "138.86", "133.18"},
    };
    // There are six securities, but only the first five have their walks checked here.
    ASSERT_EQ(library.securities.size(), 6u);
    for (std::size_t i = 0; i < walks.size(); ++i) {
        const Security& s = library.securities[i];
        SCOPED_TRACE(walks[i].symbol);
        EXPECT_EQ(s.symbol, QLatin1StringView(walks[i].symbol));
        // 29 points: 28 weekly ones from the start of the first month, the last at index 27, plus
        // a final one at now.
        ASSERT_EQ(s.priceHistory.size(), 29);
        EXPECT_EQ(s.priceHistory[0], (PricePoint {at(2025, 9, 1), dec(walks[i].first)}));
        EXPECT_EQ(s.priceHistory[1], (PricePoint {at(2025, 9, 8), dec(walks[i].second)}));
        EXPECT_EQ(s.priceHistory[27].date, at(2026, 3, 9));
        EXPECT_EQ(s.priceHistory[28], (PricePoint {now, dec(walks[i].last)}));
        EXPECT_EQ(s.price, dec(walks[i].last));
    }

    // Dividend amounts keyed by symbol and date in seconds; comparing whole maps also rules out
    // any extra dividend.
    std::map<std::pair<QString, std::int64_t>, Decimal> dividends;
    for (const InvestmentTransaction& entry : library.investmentTransactions) {
        if (entry.action == InvestmentAction::dividend) {
            const Security* s = library.securities.findById(*entry.securityID);
            dividends[{s->symbol, entry.date.seconds()}] = entry.amount;
        }
    }
    const std::map<std::pair<QString, std::int64_t>, Decimal> expected = {
        {{QStringLiteral("XEQT"), at(2025, 11, 27).seconds()}, dec("58.59")},
        {{QStringLiteral("RY"), at(2025, 11, 24).seconds()}, dec("83.65")},
        {{QStringLiteral("XBB"), at(2025, 11, 28).seconds()}, dec("64.06")},
        {{QStringLiteral("XEQT"), at(2026, 2, 27).seconds()}, dec("53.45")},
        {{QStringLiteral("RY"), at(2026, 2, 24).seconds()}, dec("88.22")},
        {{QStringLiteral("XBB"), at(2026, 2, 28).seconds()}, dec("59.10")},
    };
    EXPECT_EQ(dividends, expected);
}

// One test moment: a zone name and a local date and time in that zone.
struct Moment {
    const char* zone;
    int year, month, day, hour, minute, second;
};

// gtest calls this to show a Moment when a parameterised test fails.
void PrintTo(const Moment& m, std::ostream* out)
{
    *out << m.zone << ' ' << m.year << '-' << m.month << '-' << m.day << ' ' << m.hour << ':' << m.minute << ':'
         << m.second;
}

// Reuses the SampleLibraryTest helpers and runs once for each Moment.
class SampleInvariantTest : public SampleLibraryTest, public ::testing::WithParamInterface<Moment>
{
};

TEST_P(SampleInvariantTest, HoldsItsRules)
{
    const Moment m = GetParam();
    const Calendar calendar {QByteArray(m.zone)};
    const Instant now = calendar.date(m.year, m.month, m.day, m.hour, m.minute, m.second).value();
    const Instant today = calendar.startOfDay(now);
    // firstMonth is the start of the month six months before now's month; monthOf counts months
    // from it, 0 for firstMonth up to 6 for now's month.
    const Instant firstMonth = calendar.addingMonths(calendar.startOfMonth(now), -6).value();
    const Library library = SampleLibrary::make(now, QStringLiteral("CAD"), calendar);
    const auto monthOf = [&](Instant t) { return calendar.monthsBetween(firstMonth, calendar.startOfMonth(t)); };

    ASSERT_EQ(library.accounts.size(), 8u);
    EXPECT_EQ(library.categories.size(), 51u);
    EXPECT_EQ(library.version, 1);
    const QUuid visa = account(library, "Rewards Visa").id;
    EXPECT_EQ(account(library, "Rewards Visa").openingBalance, dec("-642.18"));
    EXPECT_EQ(account(library, "Rewards Visa").creditLimit, Decimal(8000));
    EXPECT_EQ(account(library, "Everyday Chequing").lowBalanceAlert, Decimal(500));
    EXPECT_EQ(account(library, "Mortgage").interestRate, dec("4.89"));

    std::map<int, int> propertyTax;
    std::map<int, Decimal> visaSpending;
    std::map<int, Decimal> cardPayments;
    for (const Transaction& t : library.transactions) {
        SCOPED_TRACE(t.payee.toStdString());
        EXPECT_LE(t.date, now);
        EXPECT_GE(t.date, firstMonth);
        const int age = calendar.daysBetween(t.date, today);
        // Cleared state follows the age in days before today: 36 or more is reconciled, 4 to 35 is
        // cleared, and 0 to 3 is uncleared.
        const ClearedState expected
            = age > 35 ? ClearedState::reconciled : (age >= 4 ? ClearedState::cleared : ClearedState::uncleared);
        EXPECT_EQ(t.cleared, expected);
        // Because the age rule is checked as well, these two payees must fall within the last
        // three days.
        const bool uncategorised
            = t.payee == QLatin1StringView("Pop-up Market") || t.payee == QLatin1StringView("Cash Withdrawal");
        if (uncategorised) {
            EXPECT_EQ(t.cleared, ClearedState::uncleared);
            EXPECT_EQ(t.categoryID, std::nullopt);
        } else if (t.isTransfer()) {
            // A transfer's mirror must exist, point back and share its cleared state.
            const Transaction* mirror = library.transactions.findById(*t.transferID);
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(mirror->cleared, t.cleared);
            EXPECT_EQ(mirror->transferID, t.id);
        } else if (t.isSplit()) {
            // Every split totals 2839.95, and all its lines are categorised.
            EXPECT_EQ(t.amount, dec("2839.95"));
            for (const Split& split : t.splits) {
                EXPECT_TRUE(split.categoryID.has_value());
            }
        } else {
            EXPECT_TRUE(t.categoryID.has_value());
        }
        if (t.payee == QLatin1StringView("City of Lakeview")) {
            ++propertyTax[monthOf(t.date)];
        }
        // Card spending per month, leaving out transfers such as the card payments themselves.
        if (t.accountID == visa && !t.isTransfer()) {
            visaSpending[monthOf(t.date)] += t.amount;
        }
        if (t.accountID == visa && t.payee == QLatin1StringView("Rewards Visa Payment")) {
            cardPayments[monthOf(t.date)] = t.amount;
            EXPECT_EQ(calendar.day(t.date), 24);
        }
        if (t.payee == QLatin1StringView("Mortgage Interest")) {
            // Mortgage interest starts at -1675.00 and rises by 4.10 a month: month 3 gives
            // -167500 + 1230 = -166270 cents, that is -1662.70.
            EXPECT_EQ(t.amount, Decimal::fromCents(-167500 + 410 * monthOf(t.date)));
        }
    }
    // Property tax falls once in each of months 0, 3 and 6 and in no other month.
    for (const auto& [month, count] : propertyTax) {
        EXPECT_TRUE(month == 0 || month == 3 || month == 6) << month;
        EXPECT_EQ(count, 1);
    }
    // Month 0 has no earlier month to pay for, so it has no card payment; month 1 has exactly one.
    EXPECT_EQ(cardPayments.count(0), 0u);
    EXPECT_EQ(cardPayments.count(1), 1u);
    for (const auto& [month, payment] : cardPayments) {
        // One-off purchases come after the payments are worked out.
        Decimal oneOffs;
        for (const Transaction& t : library.transactions) {
            if (t.accountID == visa && monthOf(t.date) == month - 1 && !t.isTransfer()
                && (t.payee == QLatin1StringView("Skyway Airlines")
                    || t.payee == QLatin1StringView("Harbourfront Hotel")
                    || t.payee == QLatin1StringView("ByteMart Electronics")
                    || t.payee == QLatin1StringView("Bright Smile Dental")
                    || t.payee == QLatin1StringView("Paws & Claws") || t.payee == QLatin1StringView("Gift Nook")
                    || t.payee == QLatin1StringView("Pop-up Market"))) {
                oneOffs += t.amount;
            }
        }
        // Each payment is the negated card spending of the month before with the one-off purchases
        // taken out: spending of -900 that includes -200 of one-offs gives a payment of 700.
        EXPECT_EQ(payment, -(visaSpending[month - 1] - oneOffs)) << "month " << month;
    }

    for (const InvestmentTransaction& entry : library.investmentTransactions) {
        EXPECT_LE(entry.date, now);
        // Dividends and reinvestments fall only in months 2 and 5.
        if (entry.action == InvestmentAction::dividend || entry.action == InvestmentAction::reinvest) {
            EXPECT_TRUE(monthOf(entry.date) == 2 || monthOf(entry.date) == 5);
        }
        // Share actions are priced at the security's price on their date; other actions carry a
        // zero price.
        if (usesShares(entry.action)) {
            EXPECT_EQ(entry.price, library.securities.findById(*entry.securityID)->priceOn(entry.date));
        } else {
            EXPECT_EQ(entry.price, Decimal());
        }
    }

    ASSERT_EQ(library.securities.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Security& s = library.securities[i];
        SCOPED_TRACE(s.symbol.toStdString());
        Instant expectedDate = firstMonth;
        // All points but the last sit seven days apart, starting at firstMonth. After the loop the
        // next weekly date must lie past now, so no weekly point is missing, and the last point is
        // at now.
        for (qsizetype p = 0; p + 1 < s.priceHistory.size(); ++p) {
            EXPECT_EQ(s.priceHistory[p].date, expectedDate);
            expectedDate = calendar.addingDays(expectedDate, 7).value();
        }
        EXPECT_GT(expectedDate, now);
        EXPECT_EQ(s.priceHistory.back().date, now);
        EXPECT_EQ(s.price, s.priceHistory.back().price);
        for (const PricePoint& point : s.priceHistory) {
            // Prices stay at or above 1 and have at most two decimals.
            EXPECT_GE(point.price, Decimal(1));
            EXPECT_EQ(point.price, point.price.rounded(2, RoundingMode::plain));
        }
    }
    // The sixth security has a single price of 1 at firstMonth.
    EXPECT_EQ(library.securities[5].priceHistory, (QList<PricePoint> {PricePoint {firstMonth, Decimal(1)}}));

    ASSERT_EQ(library.scheduled.size(), 12u);
    for (const ScheduledTransaction& r : library.scheduled) {
        SCOPED_TRACE(r.payee.toStdString());
        EXPECT_GT(r.nextDate, today);
        // Each scheduled entry has either a transfer or a category, never both and never neither.
        EXPECT_NE(r.isTransfer(), r.categoryID.has_value());
        if (r.frequency == Frequency::monthly) {
            EXPECT_LE(r.nextDate, calendar.addingMonths(today, 1).value());
        }
    }
    // The second scheduled entry is due on the first day of next month.
    EXPECT_EQ(library.scheduled[1].nextDate,
        calendar
            .date(calendar.year(calendar.addingMonths(now, 1).value()),
                calendar.month(calendar.addingMonths(now, 1).value()), 1)
            .value());

    EXPECT_EQ(library.budget.size(), 18);
    EXPECT_EQ(library.budget.value(library.categories[0].id), Decimal(8342));
    ASSERT_EQ(library.goals.size(), 3u);
    EXPECT_EQ(library.goals[2].targetDate, calendar.addingYears(today, 3));
}

// The moments cover UTC, the first and last seconds of months, the day daylight time ends in
// Toronto, a leap day, and the last hour of a year in a zone ahead of UTC.
INSTANTIATE_TEST_SUITE_P(Moments, SampleInvariantTest,
    ::testing::Values(Moment {"UTC", 2026, 3, 15, 10, 0, 0}, Moment {"America/Toronto", 2026, 3, 1, 0, 0, 0},
        Moment {"America/Toronto", 2026, 1, 31, 23, 59, 59}, Moment {"America/Toronto", 2025, 11, 2, 12, 0, 0},
        Moment {"Europe/Berlin", 2024, 2, 29, 8, 0, 0}, Moment {"Pacific/Auckland", 2026, 12, 31, 23, 0, 0}));

} // namespace
} // namespace tobaru
