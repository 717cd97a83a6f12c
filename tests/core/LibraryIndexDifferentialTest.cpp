/*
 * Differential tests that check LibraryIndex against plain recomputations over a generated library
 * of 20,000 entries. They also run over a variant whose amounts fall outside the index's packed
 * form. One check rebuilds each account's running, current, cleared and ending balances from the
 * raw entries. Another rebuilds category lines, monthly cash flow, top-level spending, budget
 * actuals and balances as of a date. Further tests confirm that shuffling the library's order
 * changes no figure, and that an index built from a previous one answers every query like a fresh
 * index across many kinds of edit.
 */
#include "IndexTestLibrary.h"

#include "index/PackedAmounts.h"
#include "money/Text.h"
#include "support/LibraryGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

const DateInterval everyDate {Instant::distantPast(), Instant::distantFuture()};

// A generated library, small enough for a test yet with every kind of entry; its `end` lies
// a little after now, so some entries are future-dated.
const Library& generated()
{
    // A function-local static, so the library is generated once and every test reads the same one.
    static const Library library = [] {
        LibraryGeneratorOptions options;
        options.transactions = 20'000;
        options.securities = 12;
        options.pricePointsPerSecurity = 200;
        options.investmentTransactions = 800;
        return LibraryGenerator::generate(options);
    }();
    return library;
}

// A fixed now, forty days' worth of seconds before a fixed instant, so every index here sees the
// same today on any run.
const Instant generatedNow = Instant::fromSeconds(1772323200 - 40 * 86400);

LibraryIndex indexOf(const Library& library)
{
    // Every index in this file uses this now, UTC and an English locale. Two indexes of one
    // library can then differ only by the library or by the previous index passed in.
    return LibraryIndex(library, generatedNow, Calendar::utc(), QLocale(QLocale::English));
}

// The same library with its entries in a shuffled order.
Library shuffled(Library library)
{
    std::vector<Transaction> entries = library.transactions.toVector();
    // A fixed seed, so the shuffled order is the same on every run.
    std::mt19937_64 random(7);
    std::shuffle(entries.begin(), entries.end(), random);
    library.transactions = SharedList<Transaction>(entries.begin(), entries.end());
    return library;
}

// The generated library with amounts the index cannot keep in its compact form: hundreds of
// entries and split lines beyond its coefficient and exponent ranges, and accounts and
// categories of amounts beyond its exponents. Every total the checks take in two different
// orders stays within 38 digits, so those agree exactly.
const Library& unpackable()
{
    static const Library library = [] {
        Library changed = generated();
        // A coefficient of 12345678901234567891 at exponent -2. Those 20 digits exceed a signed
        // 64-bit integer, hence the __int128.
        const Decimal huge = Decimal::fromParts(__int128 {1'234'567'890'123'456'789} * 10 + 1, -2);
        const Decimal farExponent = Decimal::fromParts(1, 31);
        for (std::size_t i = 0; i < changed.transactions.size(); ++i) {
            const Transaction& t = changed.transactions[i];
            const Decimal sign = i % 2 == 0 ? Decimal(1) : Decimal(-1);
            // Every 13th position holding a split gets a huge first line and a far-exponent last
            // line. Every 101st plain entry gets the huge amount.
            if (t.isSplit() && i % 13 == 0) {
                changed.transactions.modify(i, [&](Transaction& entry) {
                    QList<Split> splits = entry.splits;
                    splits.front().amount = sign * huge;
                    splits.back().amount = sign * farExponent;
                    entry.splits = splits;
                });
            } else if (!t.isSplit() && i % 101 == 0) {
                changed.transactions.modify(i, [&](Transaction& entry) { entry.amount = sign * huge; });
            }
        }

        // Two closed accounts, so no total adds their places to the others' amounts: one of
        // amounts with more places than the compact form holds, one of higher exponents than
        // it holds. Each files its lines under a category of its own, and half its split lines
        // under none.
        for (const int exponent : {-33, 38}) {
            const QString name = QString::number(exponent);
            Account account;
            // A version-5 id made from the name, so the account gets the same id on every run. The
            // category reuses that id.
            account.id = QUuid::createUuidV5(QUuid(), name);
            account.name = name;
            account.openingDate = changed.accounts.front().openingDate;
            // The opening balance sits seven places below the entries: 1e-40 for the -33 account
            // and 1e31 for the 38 one.
            account.openingBalance = Decimal::fromParts(1, exponent - 7);
            account.isClosed = true;
            changed.accounts.push_back(account);
            Category category;
            category.id = account.id;
            category.name = name;
            changed.categories.push_back(category);
            for (int k = 1; k <= 60; ++k) {
                Transaction t;
                t.id = QUuid::createUuidV5(account.id, QString::number(k));
                t.accountID = account.id;
                // Dates are borrowed from every 300th entry, up to position 18000, which lies
                // within the generated 20,000.
                t.date = changed.transactions[static_cast<std::size_t>(k) * 300].date;
                t.payee = name;
                t.cleared = k % 3 == 0 ? ClearedState::reconciled : ClearedState::cleared;
                // -k at the account's exponent, for example -3e38 for k = 3 in the 38 account.
                t.amount = Decimal::fromParts(-k, exponent);
                // Every fourth entry becomes a split of a categorised line at exponent - 7 and an
                // uncategorised one at exponent - 2. The entry's amount is their sum.
                if (k % 4 == 0) {
                    const Decimal first = Decimal::fromParts(-k, exponent - 7);
                    const Decimal second = Decimal::fromParts(k, exponent - 2);
                    t.splits = {Split {QUuid::createUuidV5(t.id, QStringLiteral("a")), category.id, {}, first},
                        Split {QUuid::createUuidV5(t.id, QStringLiteral("b")), std::nullopt, {}, second}};
                    t.amount = first + second;
                } else {
                    t.categoryID = category.id;
                }
                changed.transactions.push_back(t);
            }
        }
        return changed;
    }();
    return library;
}

// Register order, as a plain comparison of two entries.
bool registerBefore(const Transaction& a, const Transaction& b)
{
    // Earlier dates first. On equal dates the larger amount comes first, then payee by plain text
    // comparison.
    if (a.date != b.date) {
        return a.date < b.date;
    }
    if (a.amount != b.amount) {
        return a.amount > b.amount;
    }
    return Text::comparePlain(a.payee, b.payee) < 0;
}

void expectRunningBalancesEndAtOpeningPlusEntries(const Library& library)
{
    const LibraryIndex index = indexOf(library);
    // Entries dated up to the end of today's UTC day count toward the current balance, and later
    // ones count as future.
    const Instant endOfToday = Calendar::utc().endOfDay(generatedNow);
    // Guards the fixture: it must be large and include investment entries, or the checks below
    // prove little.
    ASSERT_GT(library.transactions.size(), 10'000u);
    ASSERT_GT(library.investmentTransactions.size(), 0u);

    std::size_t future = 0;
    for (const Account& account : library.accounts) {
        Decimal entries;
        Decimal current = account.openingBalance;
        Decimal cleared = account.openingBalance;
        for (const Transaction& t : library.transactions) {
            if (t.accountID == account.id) {
                entries += t.amount;
                if (t.date <= endOfToday) {
                    current += t.amount;
                } else {
                    ++future;
                }
                // The cleared balance takes every entry that is not uncleared, future ones
                // included.
                if (t.cleared != ClearedState::uncleared) {
                    cleared += t.amount;
                }
            }
        }
        Decimal investmentCash;
        // Investment cash counts toward ending and cleared cash whatever its date, but toward
        // current cash only up to today.
        for (const InvestmentTransaction& i : library.investmentTransactions) {
            if (i.accountID == account.id) {
                investmentCash += i.cashEffect();
                cleared += i.cashEffect();
                if (i.date <= endOfToday) {
                    current += i.cashEffect();
                }
            }
        }
        const QList<RegisterRow> rows = index.registerRows(account.id);
        const auto entryList = index.transactionsByAccount(account.id);
        // The register rows and the entry lookup must list the same entries.
        ASSERT_EQ(static_cast<std::size_t>(rows.size()), entryList.size());
        // Each row's balance is the one before it plus its amount, as the index and the
        // entry lookup both give it.
        Decimal running = account.openingBalance;
        for (const RegisterRow& row : rows) {
            running += row.amount;
            ASSERT_EQ(row.balance, running) << account.name.toStdString();
            ASSERT_EQ(index.runningBalance(row.id), running) << account.name.toStdString();
        }
        // An empty register ends at the opening balance.
        const Decimal last = rows.isEmpty() ? account.openingBalance : rows.back().balance;
        EXPECT_EQ(last, account.openingBalance + entries) << account.name.toStdString();
        // Ending cash is the register's last balance plus the investment cash.
        EXPECT_EQ(index.endingCash(account.id), last + investmentCash) << account.name.toStdString();
        EXPECT_EQ(index.currentCash(account.id), current) << account.name.toStdString();
        EXPECT_EQ(index.clearedBalance(account.id), cleared) << account.name.toStdString();
        // The entry lookup must come back in register order as registerBefore defines it.
        EXPECT_TRUE(std::is_sorted(entryList.begin(), entryList.end(),
            [](const Transaction* a, const Transaction* b) { return registerBefore(*a, *b); }));
    }
    // The fixture must hold future entries, so current cash and the register's end really differ
    // somewhere.
    EXPECT_GT(future, 0u);
    EXPECT_EQ(index.netWorth(), index.totalAssets() + index.totalLiabilities());
}

void expectQueriesEqualTheirPlainDefinitions(const Library& library)
{
    const LibraryIndex index = indexOf(library);
    const Calendar calendar = Calendar::utc();
    // Lines of every date, without clamping.
    const QList<CategoryLine> lines = index.categoryLines(everyDate);

    // The lines are the entries' amounts, as stored, in library order.
    qsizetype next = 0;
    // Coefficient and exponent compare separately, so 1.0 against 1.00 would fail: lines must keep
    // amounts exactly as stored.
    const auto expectLine = [&](const Transaction& t, const Decimal& amount) {
        ASSERT_LT(next, lines.size());
        const CategoryLine& line = lines[next++];
        EXPECT_EQ(line.transactionID, t.id);
        EXPECT_EQ(line.date, t.date);
        EXPECT_EQ(line.amount.coefficient(), amount.coefficient());
        EXPECT_EQ(line.amount.exponent(), amount.exponent());
    };
    // Transfers give no lines. A split gives one line per split, in order, and a plain entry gives
    // one line.
    for (const Transaction& t : library.transactions) {
        if (t.isTransfer()) {
            continue;
        }
        if (t.isSplit()) {
            for (const Split& split : t.splits) {
                expectLine(t, split.amount);
            }
        } else {
            expectLine(t, t.amount);
        }
    }
    // No lines beyond those the entries account for.
    EXPECT_EQ(next, lines.size());

    // Cash flow: each line in its calendar month.
    std::map<Instant, std::pair<Decimal, Decimal>> months;
    // Cash flow counts only the lines within the clamped period.
    const DateInterval period = index.clamp(everyDate);
    for (const CategoryLine& line : lines) {
        if (period.contains(line.date)) {
            // Months are keyed by their start in the calendar.
            auto& [income, spending] = months[calendar.startOfMonth(line.date)];
            (index.isIncomeLine(line) ? income : spending) += line.amount;
        }
    }
    const QList<MonthlyCashFlow> flows = index.cashFlow(everyDate, calendar);
    ASSERT_FALSE(flows.isEmpty());
    ASSERT_LE(flows.size(), Calendar::maxMonths);
    for (const MonthlyCashFlow& flow : flows) {
        // operator[] yields zeros for a month with no lines, so an empty month expects zero in
        // both columns.
        const auto [income, spending] = months[flow.month];
        // Summed exactly first and rounded to cents afterwards, as the index must do.
        EXPECT_EQ(flow.income, income.rounded(2, RoundingMode::plain));
        // Spending is summed with its own sign, so it is negated to match the positive expenses.
        EXPECT_EQ(flow.expenses, (-spending).rounded(2, RoundingMode::plain));
    }
    // The last month must be the one holding the clamped end.
    EXPECT_EQ(flows.back().month, calendar.startOfMonth(period.end));

    // Spending per top-level category.
    QHash<QString, Decimal> spending;
    for (const CategoryLine& line : lines) {
        if (!index.isIncomeLine(line)) {
            // Uncategorised lines share the empty key. Others go under their top-level id, and an
            // unknown id is its own top level.
            const QString key = line.categoryID ? index.topLevelID(*line.categoryID).toString() : QString();
            spending[key] -= line.amount;
        }
    }
    const QList<CategoryTotal> totals = index.spendingByCategory(everyDate, true);
    ASSERT_FALSE(totals.isEmpty());
    for (const CategoryTotal& total : totals) {
        // A total with no category id maps to the empty key.
        const QString key = total.categoryID ? total.categoryID->toString() : QString();
        EXPECT_EQ(total.total, spending.value(key).rounded(2, RoundingMode::plain));
    }

    // Budget actuals of some months.
    const QList<QUuid> budgeted = index.budgetedCategoryIDs();
    ASSERT_FALSE(budgeted.isEmpty());
    // The month now and the month 30 months earlier.
    for (const Instant at : {generatedNow, calendar.addingMonths(generatedNow, -30).value()}) {
        const DateInterval month {calendar.startOfMonth(at), calendar.endOfMonth(at)};
        const QList<CategoryLine> monthLines = index.categoryLines(month);
        for (const QUuid& id : budgeted) {
            Decimal plain;
            for (const CategoryLine& line : monthLines) {
                // A line counts toward a budgeted id if it is filed under that id, or under a
                // category whose topLevelID is that id.
                if (line.categoryID && (*line.categoryID == id || index.topLevelID(*line.categoryID) == id)) {
                    plain += line.amount;
                }
            }
            // An expense category turns the sum positive. Income categories and unknown ids keep
            // the sign.
            const auto category = index.categories().constFind(id);
            if (category != index.categories().cend() && category->kind == CategoryKind::expense) {
                plain = -plain;
            }
            EXPECT_EQ(index.actual(id, month, true), plain);
        }
    }

    // Balances as of a date.
    const Instant asOf = calendar.addingMonths(generatedNow, -50).value();
    for (const Account& account : index.library().accounts) {
        Decimal plain = account.openingBalance;
        for (const Transaction& t : index.library().transactions) {
            if (t.accountID == account.id && t.date <= asOf) {
                plain += t.amount;
            }
        }
        // Investment accounts also add their cash effects and the market value of holdings as of
        // that date.
        if (isInvestment(account.type)) {
            std::vector<InvestmentTransaction> entries;
            for (const InvestmentTransaction& i : index.library().investmentTransactions) {
                if (i.accountID == account.id && i.date <= asOf) {
                    plain += i.cashEffect();
                    entries.push_back(i);
                }
            }
            // Holdings come only from the entries up to asOf.
            for (const Holding& h : LibraryIndex::computeHoldings(entries, index.securities(), asOf)) {
                plain += h.marketValue();
            }
        }
        // An account opened after asOf has a balance of zero.
        EXPECT_EQ(index.balance(account, asOf), account.openingDate > asOf ? Decimal() : plain);
    }
}

// Whether amounts that do not fit the index's compact form are all there, so the fixture
// keeps exercising the exact fallback.
std::size_t unpackableAmounts(const Library& library)
{
    // Counts every entry amount and split amount that PackedAmounts::fits rejects.
    std::size_t count = 0;
    for (const Transaction& t : library.transactions) {
        count += PackedAmounts::fits(t.amount) ? 0 : 1;
        for (const Split& split : t.splits) {
            count += PackedAmounts::fits(split.amount) ? 0 : 1;
        }
    }
    return count;
}

} // namespace

TEST(LibraryIndexDifferentialTest, RunningBalancesEndAtOpeningPlusEntries)
{
    expectRunningBalancesEndAtOpeningPlusEntries(generated());
}

TEST(LibraryIndexDifferentialTest, QueriesEqualTheirPlainDefinitions)
{
    expectQueriesEqualTheirPlainDefinitions(generated());
}

// Entries, split lines and running balances beyond the compact form come out exact.
TEST(LibraryIndexDifferentialTest, AmountsBeyondTheCompactFormStayExact)
{
    // The fixture must hold more than 300 amounts the packed form rejects, or the exact fallback
    // goes untested.
    ASSERT_GT(unpackableAmounts(unpackable()), 300u);
    expectRunningBalancesEndAtOpeningPlusEntries(unpackable());
    expectQueriesEqualTheirPlainDefinitions(unpackable());
}

TEST(LibraryIndexDifferentialTest, LibraryOrderChangesNoFigure)
{
    const LibraryIndex ordered = indexOf(generated());
    // The same library with its entries in shuffled order.
    const LibraryIndex mixed = indexOf(shuffled(generated()));
    for (const Account& account : generated().accounts) {
        EXPECT_EQ(ordered.endingCash(account.id), mixed.endingCash(account.id));
        EXPECT_EQ(ordered.currentCash(account.id), mixed.currentCash(account.id));
        const QList<RegisterRow> a = ordered.registerRows(account.id);
        const QList<RegisterRow> b = mixed.registerRows(account.id);
        ASSERT_EQ(a.size(), b.size());
        if (!a.isEmpty()) {
            // The last balances must agree even though each library lists the entries in a
            // different order.
            EXPECT_EQ(a.back().balance, b.back().balance);
        }
        const auto entries = mixed.transactionsByAccount(account.id);
        // The shuffled library must still come back in register order.
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
            [](const Transaction* x, const Transaction* y) { return registerBefore(*x, *y); }));
    }
    EXPECT_EQ(ordered.cashFlow(everyDate, Calendar::utc()), mixed.cashFlow(everyDate, Calendar::utc()));
    EXPECT_EQ(ordered.spendingByCategory(everyDate, false), mixed.spendingByCategory(everyDate, false));
    EXPECT_EQ(ordered.spendingByPayee(everyDate), mixed.spendingByPayee(everyDate));
    EXPECT_EQ(ordered.payees(), mixed.payees());
    EXPECT_EQ(ordered.tags(), mixed.tags());
    EXPECT_EQ(ordered.netWorthSeries(12, Calendar::utc()), mixed.netWorthSeries(12, Calendar::utc()));
}

// An index made after an edit starts from the index before it: its register order and the
// fields and lines of unchanged entries. Whatever the edit (entries changed in place, moved in
// time, tied with others, added, removed, recategorised, a category's kind changed, or a
// library read afresh), it answers as a fresh index of the edited library.
void expectAnIndexMadeFromThePreviousOneAnswersAsAFreshOne(const Library& before)
{
    // The index that each edited library's carried index is built from.
    const LibraryIndex previous = indexOf(before);
    const std::size_t n = before.transactions.size();
    const Calendar calendar = Calendar::utc();
    // An entry to copy from, in the middle of the library, and one whose keys it takes.
    const std::size_t middle = n / 2;
    const Transaction& model = before.transactions[middle];
    // Copies an entry under a new version-5 id derived from its own, so the copy does not clash
    // with an existing id.
    const auto renewed = [](Transaction t, const QString& name) {
        t.id = QUuid::createUuidV5(t.id, name);
        return t;
    };
    struct EditCase {
        const char* name;
        std::function<void(Library&)> edit;
    };
    const std::vector<EditCase> cases {
        {"memo changed", [&](Library& l) { l.transactions.modify(middle, [](Transaction& t) { t.memo = "noted"; }); }},
        {"amount changed",
            [&](Library& l) { l.transactions.modify(middle, [](Transaction& t) { t.amount += Decimal(1000); }); }},
        {"moved three years back and one forward",
            [&](Library& l) {
                // The middle entry moves 36 months back and entry 10 moves 12 months forward. The
                // dereference assumes the month arithmetic gives a value.
                l.transactions.modify(middle, [&](Transaction& t) { t.date = *calendar.addingMonths(t.date, -36); });
                l.transactions.modify(10, [&](Transaction& t) { t.date = *calendar.addingMonths(t.date, 12); });
            }},
        {"tied with another entry at one instant and amount",
            [&](Library& l) {
                // Before it by payee, after it by payee, and equal to it in every key but place.
                for (const auto& [at, payee] : {std::pair {std::size_t {20}, QStringLiteral("AAA")},
                         {std::size_t {n - 20}, QStringLiteral("zzz")}, {std::size_t {30}, model.payee}}) {
                    // An init-capture copies the binding, because a lambda may not capture a
                    // structured binding before C++20.
                    l.transactions.modify(at, [&, payee = payee](Transaction& t) {
                        t.accountID = model.accountID;
                        t.date = model.date;
                        t.amount = model.amount;
                        t.payee = payee;
                    });
                }
            }},
        {"entries added, one tied with an older one",
            [&](Library& l) {
                // A copy of the model under a new id, which ties with the model in every register
                // key.
                l.transactions.push_back(renewed(model, QStringLiteral("tie")));
                Transaction newest = renewed(before.transactions[5], QStringLiteral("newest"));
                // A month after now, so the library gains a future entry.
                newest.date = *calendar.addingMonths(generatedNow, 1);
                l.transactions.push_back(newest);
                Transaction oldest = renewed(before.transactions[6], QStringLiteral("oldest"));
                // Fifty years before the date it was copied from.
                oldest.date = *calendar.addingMonths(oldest.date, -600);
                l.transactions.push_back(oldest);
                l.transactions.modify(middle + 1, [](Transaction& t) { t.amount = -t.amount; });
            }},
        {"entry removed", [&](Library& l) { l.transactions.erase(middle); }},
        {"cleared state and account changed",
            [&](Library& l) {
                l.transactions.modify(middle, [](Transaction& t) { t.cleared = ClearedState::reconciled; });
                // Moves an entry to the first account, which changes two registers at once.
                l.transactions.modify(middle + 2, [&](Transaction& t) { t.accountID = before.accounts.front().id; });
            }},
        {"an account removed, its entries filed under an unknown id", [&](Library& l) { l.accounts.erase(1); }},
        {"one entry uncategorised, one given an unknown category, one split's lines changed",
            [&](Library& l) {
                // The scan has no bound, so the library must hold a plain entry that is not a
                // transfer from the middle onward.
                for (std::size_t i = middle;; ++i) {
                    if (!l.transactions[i].isTransfer() && !l.transactions[i].isSplit()) {
                        l.transactions.modify(i, [](Transaction& t) { t.categoryID.reset(); });
                        // The next entry, whatever it was, becomes a plain entry under an unknown
                        // category, stripped of splits and transfer links.
                        l.transactions.modify(i + 1, [](Transaction& t) {
                            t.categoryID = QUuid::createUuidV5(QUuid(), QStringLiteral("unknown"));
                            t.splits.clear();
                            t.transferAccountID.reset();
                            t.transferID.reset();
                        });
                        break;
                    }
                }
                // The first split entry's first line loses its category.
                for (std::size_t i = 0;; ++i) {
                    if (l.transactions[i].isSplit()) {
                        l.transactions.modify(i, [](Transaction& t) {
                            QList<Split> splits = t.splits;
                            splits.front().categoryID.reset();
                            t.splits = splits;
                        });
                        break;
                    }
                }
            }},
        {"a plain entry split in two and a split one made a transfer, so later lines move",
            [&](Library& l) {
                // From n/3, the first plain entry becomes two split lines. Half goes under its old
                // category and the rest under none. t.amount - half keeps the sum exact whatever
                // half rounds to.
                for (std::size_t i = n / 3;; ++i) {
                    if (!l.transactions[i].isTransfer() && !l.transactions[i].isSplit()) {
                        l.transactions.modify(i, [](Transaction& t) {
                            const Decimal half = t.amount / Decimal(2);
                            t.splits = {Split {QUuid::createUuidV5(t.id, QStringLiteral("a")), t.categoryID, {}, half},
                                Split {
                                    QUuid::createUuidV5(t.id, QStringLiteral("b")), std::nullopt, {}, t.amount - half}};
                            t.categoryID.reset();
                        });
                        break;
                    }
                }
                // From n/4, the first split becomes a transfer to the last account, so its lines
                // disappear and later lines shift.
                for (std::size_t i = n / 4;; ++i) {
                    if (l.transactions[i].isSplit()) {
                        l.transactions.modify(i, [&](Transaction& t) {
                            t.splits.clear();
                            t.transferAccountID = before.accounts.back().id;
                            t.transferID = QUuid::createUuidV5(t.id, QStringLiteral("mirror"));
                        });
                        break;
                    }
                }
            }},
        {"a category's kind changed",
            [&](Library& l) {
                // Flips the first category between income and expense, which moves its lines
                // between the income and spending columns.
                l.categories.modify(0, [](Category& c) {
                    c.kind = c.kind == CategoryKind::income ? CategoryKind::expense : CategoryKind::income;
                });
            }},
        {"read afresh, every entry a new copy",
            [&](Library& l) {
                const std::vector<Transaction> copies = l.transactions.toVector();
                l.transactions = SharedList<Transaction>(copies.begin(), copies.end());
            }},
        {"many entries redated",
            [&](Library& l) {
                // Every seventh entry moves three days later.
                for (std::size_t i = 0; i < n; i += 7) {
                    l.transactions.modify(i, [&](Transaction& t) { t.date = *calendar.addingDays(t.date, 3); });
                }
            }},
    };
    for (const EditCase& c : cases) {
        // Labels every failure with the edit that caused it.
        SCOPED_TRACE(c.name);
        // Each case edits its own copy of the unedited library.
        Library edited = before;
        c.edit(edited);
        // The last argument hands over the previous index, which the carried index starts from.
        const LibraryIndex carried(edited, generatedNow, calendar, QLocale(QLocale::English), &previous);
        const LibraryIndex fresh = indexOf(edited);
        EXPECT_EQ(carried.clamp(everyDate), fresh.clamp(everyDate));
        // Loops over the accounts before the edit, so the account removed in one case is still
        // queried by its id.
        for (const Account& account : before.accounts) {
            EXPECT_EQ(carried.endingCash(account.id), fresh.endingCash(account.id));
            EXPECT_EQ(carried.currentCash(account.id), fresh.currentCash(account.id));
            EXPECT_EQ(carried.clearedBalance(account.id), fresh.clearedBalance(account.id));
            EXPECT_EQ(carried.reconciledBalance(account.id), fresh.reconciledBalance(account.id));
            const auto a = carried.transactionsByAccount(account.id);
            const auto b = fresh.transactionsByAccount(account.id);
            ASSERT_EQ(a.size(), b.size()) << account.name.toStdString();
            const LibraryIndex::RegisterBalances aBalances = carried.registerBalances(account.id);
            const LibraryIndex::RegisterBalances bBalances = fresh.registerBalances(account.id);
            // Entry order and balance must match at every register position.
            for (std::size_t p = 0; p < a.size(); ++p) {
                ASSERT_EQ(a[p]->id, b[p]->id) << account.name.toStdString() << " position " << p;
                ASSERT_EQ(aBalances[p], bBalances[p]) << account.name.toStdString() << " position " << p;
            }
        }
        EXPECT_EQ(carried.categoryLines(everyDate), fresh.categoryLines(everyDate));
        EXPECT_EQ(carried.uncategorizedCount(), fresh.uncategorizedCount());
        EXPECT_EQ(carried.cashFlow(everyDate, calendar), fresh.cashFlow(everyDate, calendar));
        EXPECT_EQ(carried.spendingByCategory(everyDate, false), fresh.spendingByCategory(everyDate, false));
        EXPECT_EQ(carried.incomeByCategory(everyDate, true), fresh.incomeByCategory(everyDate, true));
        EXPECT_EQ(carried.spendingByPayee(everyDate), fresh.spendingByPayee(everyDate));
        // Each category's lines by date, as the budget's actuals of a few months find them.
        for (int back = 6; back <= 120; back += 19) {
            const DateInterval months {
                *calendar.addingMonths(generatedNow, -back - 3), *calendar.addingMonths(generatedNow, -back)};
            // The edited library's categories, so a changed kind is checked under its new kind.
            for (const Category& category : edited.categories) {
                ASSERT_EQ(carried.actual(category.id, months, true), fresh.actual(category.id, months, true))
                    << category.name.toStdString() << ", " << back << " months back";
            }
        }
    }
}

TEST(LibraryIndexDifferentialTest, AnIndexMadeFromThePreviousOneAnswersAsAFreshOne)
{
    expectAnIndexMadeFromThePreviousOneAnswersAsAFreshOne(generated());
    // Also over the fixture with amounts outside the packed form, so carried exact amounts are
    // checked as well.
    expectAnIndexMadeFromThePreviousOneAnswersAsAFreshOne(unpackable());
}
