/*
 * Builds a demonstration Library for one household from the start of the sixth month before `now`
 * up to `now`, and leaves nothing dated after `now`. SampleLibrary::make creates a SampleBuilder.
 * Its build runs fixed steps that fill one shared Library: accounts, paycheques, seven months of
 * recurring entries, one-offs, security price walks, investment entries, reminders, budget and
 * goals. Every amount, day or price step that varies is drawn from the one SplitMix64 generator,
 * so reordering calls that draw changes every later value. Some steps also read earlier results:
 * card payments sum the card entries already added, and investment prices come from the walked
 * histories.
 */
#include "ops/SampleLibrary.h"

#include "model/DefaultCategories.h"
#include "ops/LibraryOperations.h"
#include "ops/SplitMix64.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace tobaru
{

namespace
{

// An amount written with cents in the tables below; zero if the text does not parse.
Decimal amount(std::string_view text)
{
    return Decimal::parse(text).value_or(Decimal());
}

// A walked price as stored: rounded to cents through its "%.2f" text, independent of the
// process locale.
Decimal priceText(double price)
{
    std::array<char, 64> buffer {};
    // Fixed notation with two decimals rounds the binary value to cents, so 119.382 becomes the
    // text "119.38". The 64-character buffer fails only for very large prices, which then store as
    // zero.
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), price, std::chars_format::fixed, 2);
    if (error != std::errc()) {
        return Decimal();
    }
    return amount(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

// Minimum and maximum are whole currency units per purchase, and perMonth is how many purchases
// the row makes each month.
struct CardSpending {
    const char16_t* payee;
    const char16_t* category;
    int minimum;
    int maximum;
    int perMonth;
};

// The rows total 27 card purchases a month, and each takes two draws: its day, then its cost. A
// category path that is missing from the default categories leaves the purchase uncategorised,
// because the lookup then yields no id.
constexpr std::array<CardSpending, 11> cardSpending = {{
    {u"Maple Grocers", u"Food & Dining: Groceries", 70, 210, 4},
    {u"Harvest Market", u"Food & Dining: Groceries", 25, 90, 2},
    {u"Harbour Bistro", u"Food & Dining: Restaurants", 35, 110, 2},
    {u"Noodle House", u"Food & Dining: Restaurants", 22, 60, 2},
    {u"Corner Caf\u00e9", u"Food & Dining: Coffee Shops", 4, 9, 8},
    {u"Northside Gas", u"Auto & Transport: Fuel", 52, 86, 3},
    {u"Riverside Pharmacy", u"Health & Fitness: Pharmacy", 12, 48, 1},
    {u"Threads Clothing", u"Shopping: Clothing", 40, 160, 1},
    {u"Hammer & Nail Hardware", u"Home: Home Improvement", 20, 140, 1},
    {u"Cineplex Downtown", u"Entertainment: Movies & Events", 18, 55, 1},
    {u"City Parking", u"Auto & Transport: Parking", 6, 24, 2},
}};

// Amounts are whole currency units.
struct BudgetLine {
    const char16_t* path;
    int amount;
};

// Only paths found among the categories are entered in the budget; makeBudget skips the others.
constexpr std::array<BudgetLine, 18> budgetLines = {{
    {u"Food & Dining: Groceries", 750},
    {u"Food & Dining: Restaurants", 300},
    {u"Food & Dining: Coffee Shops", 60},
    {u"Auto & Transport: Fuel", 240},
    {u"Auto & Transport: Parking", 30},
    {u"Auto & Transport: Auto Insurance", 145},
    {u"Bills & Utilities: Electricity", 125},
    {u"Bills & Utilities: Internet", 85},
    {u"Bills & Utilities: Mobile Phone", 66},
    {u"Bills & Utilities: Natural Gas", 110},
    {u"Bills & Utilities: Streaming", 19},
    {u"Health & Fitness: Gym", 50},
    {u"Health & Fitness: Pharmacy", 40},
    {u"Shopping: Clothing", 120},
    {u"Home: Home Improvement", 100},
    {u"Entertainment: Movies & Events", 50},
    {u"Home: Mortgage Interest", 1680},
    {u"Salary", 8342},
}};

QString text(const char16_t* literal)
{
    // The literal is read up to its terminating zero.
    return QString::fromUtf16(literal);
}

// The library under construction with the reference dates and the one generator; every step
// of the sample works through it, in the order that fixes the sequence of draws.
class SampleBuilder
{
public:
    // Each builder starts the generator from the same seed, so two builds with equal inputs draw
    // the same sequence.
    SampleBuilder(Instant now, const QString& currencyCode, const Calendar& calendar)
        : m_now(now)
        , m_calendar(calendar)
        , m_random(SampleLibrary::seed)
    {
        m_library.version = Library::currentVersion;
        m_library.currencyCode = currencyCode;
        // Categories must be in place before any step looks up a path with cat.
        const QList<Category> categories = DefaultCategories::make();
        m_library.categories = SharedList<Category>(categories.begin(), categories.end());
        m_today = calendar.startOfDay(now);
        // Example: a `now` in mid-March gives the first of the preceding September. If the
        // calendar cannot step back that far, the sample starts today.
        m_firstMonth = calendar.addingMonths(calendar.startOfMonth(now), -6).value_or(m_today);
    }

    // The step order fixes both the draw sequence and the dependencies between steps.
    // makeSecurities must run before makeInvestmentEntries, which reads m_securities. makeOneOffs
    // runs after every month, so its card purchases never enter a card payment total.
    Library build()
    {
        makeAccounts();
        makePaycheques();
        // k runs from 0 to 6, which is seven months ending with the current one. Entries in month
        // 6 dated after `now` are dropped by add and transfer.
        for (int k = 0; k <= 6; ++k) {
            if (const std::optional<Instant> month = m_calendar.addingMonths(m_firstMonth, k)) {
                makeMonth(k, *month);
            }
        }
        makeOneOffs();
        makeSecurities();
        makeInvestmentEntries();
        makeReminders();
        makeBudget();
        makeGoals();
        return std::move(m_library);
    }

private:
    // The enumerator values index m_accounts and the rows in makeAccounts, so the row order must
    // match. accountCount sizes the arrays.
    enum AccountRole { chequing, savings, visa, tfsa, rrsp, home, mortgage, carLoan, accountCount };
    enum SecurityRole { xeqt, vfv, xbb, shop, ry, gic, securityCount };

    std::optional<QUuid> cat(QStringView path) const
    {
        const std::optional<Category> found = LibraryOperations::category(m_library, path);
        return found ? std::optional(found->id) : std::nullopt;
    }
    Instant day(Instant date, int days) const { return m_calendar.addingDays(date, days).value_or(date); }
    // Day 1 is the month's own start, and on(month, 24) is 23 days after it.
    Instant on(Instant month, int dayOfMonth) const { return day(month, dayOfMonth - 1); }
    Instant afterFirstMonth(int days) const { return day(m_firstMonth, days); }
    // Age is counted in days up to today. Example: 40 days gives reconciled, 10 days gives
    // cleared, and 2 days gives uncleared, which is why the two entries dated just before today
    // come out uncleared.
    ClearedState status(Instant date) const
    {
        const int age = m_calendar.daysBetween(date, m_today);
        return age > 35 ? ClearedState::reconciled : (age >= 4 ? ClearedState::cleared : ClearedState::uncleared);
    }
    const QUuid& account(AccountRole role) const { return m_accounts[role]; }

    // An uncategorised entry, cleared by its age.
    Transaction newEntry(AccountRole role, Instant date, const QString& payee, const Decimal& value) const
    {
        Transaction entry;
        // Every entry gets a fresh random id, so ids differ between builds even though amounts do
        // not.
        entry.id = QUuid::createUuid();
        entry.accountID = account(role);
        entry.date = date;
        entry.payee = payee;
        entry.amount = value;
        entry.cleared = status(date);
        return entry;
    }

    // Callers evaluate their arguments, random draws included, before this check drops an entry
    // dated after `now`. The draw sequence is therefore the same wherever `now` falls in the
    // month.
    void add(AccountRole role, Instant date, const QString& payee, const Decimal& value,
        std::optional<QStringView> category, const QString& memo = QString())
    {
        if (date > m_now) {
            return;
        }
        Transaction entry = newEntry(role, date, payee, value);
        // A missing category, or a path that is not found, leaves the entry uncategorised.
        entry.categoryID = category ? cat(*category) : std::nullopt;
        entry.memo = memo;
        m_library.transactions.push_back(std::move(entry));
    }

    // Both legs carry the state the date's age gives.
    void transfer(AccountRole from, AccountRole to, Instant date, const QString& payee, const Decimal& value)
    {
        if (date > m_now) {
            return;
        }
        // The entry is built on the paying side with the value negated. upsert stores it, and the
        // other leg's id is then read back from the stored copy's transferID.
        Transaction entry = newEntry(from, date, payee, -value);
        entry.transferAccountID = account(to);
        LibraryOperations::upsert(m_library, entry);
        const Transaction* stored = m_library.transactions.findById(entry.id);
        // Without a stored copy or a linked leg, only the paying side has its age-based state.
        if (stored && stored->transferID) {
            LibraryOperations::setCleared(m_library, entry.cleared, QSet<QUuid> {*stored->transferID});
        }
    }

    // An amount of `lower`...`upper` cents drawn from the generator.
    Decimal randomCents(std::int64_t lower, std::int64_t upper)
    {
        // Example: randomCents(3800, 5200) gives 38.00 to 52.00, with both ends possible.
        return Decimal::fromCents(m_random.integer(lower, upper));
    }

    void makeAccounts()
    {
        struct Row {
            const char16_t* name;
            AccountType type;
            const char16_t* institution;
            const char* openingBalance;
        };
        // Liabilities (the card and both loans) open with negative balances. Every account opens
        // on m_firstMonth.
        static constexpr std::array<Row, accountCount> rows = {{
            {u"Everyday Chequing", AccountType::chequing, u"Northern Maple Bank", "3240"},
            {u"High-Interest Savings", AccountType::savings, u"Northern Maple Bank", "12500"},
            {u"Rewards Visa", AccountType::creditCard, u"Northern Maple Bank", "-642.18"},
            {u"TFSA", AccountType::brokerage, u"Lakeshore Investing", "15000"},
            {u"RRSP", AccountType::retirement, u"Lakeshore Investing", "42000"},
            {u"Home", AccountType::asset, u"", "685000"},
            {u"Mortgage", AccountType::loan, u"Northern Maple Bank", "-412300"},
            {u"Car Loan", AccountType::loan, u"Prairie Credit Union", "-18400"},
        }};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Account account;
            account.id = QUuid::createUuid();
            account.name = text(rows[i].name);
            account.type = rows[i].type;
            account.institution = text(rows[i].institution);
            account.openingBalance = amount(rows[i].openingBalance);
            account.openingDate = m_firstMonth;
            // The id is filed under the account's role, which account() reads from then on.
            m_accounts[i] = account.id;
            m_library.accounts.push_back(std::move(account));
        }
        // The role value is passed as the first argument here; the accounts were appended in role
        // order just above.
        m_library.accounts.modify(chequing, [](Account& a) { a.lowBalanceAlert = Decimal(500); });
        m_library.accounts.modify(visa, [](Account& a) { a.creditLimit = Decimal(8000); });
        m_library.accounts.modify(mortgage, [](Account& a) { a.interestRate = amount("4.89"); });
        m_library.accounts.modify(carLoan, [](Account& a) { a.interestRate = amount("6.49"); });
    }

    // Every 14 days from the fifth day of the first month. A step the calendar cannot make ends
    // the series (it lies beyond any date a library holds).
    template <typename Visit> void forEachPayday(Visit&& visit) const
    {
        // Example: a first month that starts on the 1st and has 30 days gives paydays on the 5th,
        // the 19th and then the 3rd of the next month.
        std::optional<Instant> payday = m_calendar.addingDays(m_firstMonth, 4).value_or(m_firstMonth);
        // The visitor returns false to stop the series.
        while (payday && visit(*payday)) {
            payday = m_calendar.addingDays(*payday, 14);
        }
    }

    void makePaycheques()
    {
        forEachPayday([this](Instant payday) {
            // The series stops at the first payday after `now`, so no future paycheque is written.
            if (payday > m_now) {
                return false;
            }
            Transaction entry = newEntry(chequing, payday, QStringLiteral("Aurora Software Inc."), Decimal());
            entry.memo = QStringLiteral("Payroll deposit");
            entry.splits = {
                Split {QUuid::createUuid(), cat(u"Salary"), QStringLiteral("Gross pay"), Decimal(3850)},
                Split {QUuid::createUuid(), cat(u"Taxes: Income Tax"), QStringLiteral("Federal & provincial tax"),
                    amount("-781.40")},
                Split {QUuid::createUuid(), cat(u"Taxes: CPP & EI"), QStringLiteral("CPP & EI"), amount("-228.65")},
            };
            // Net pay is 3850 − 781.40 − 228.65 = 2839.95, which is the amount the salary reminder
            // also uses.
            entry.amount = sum(entry.splits, [](const Split& split) { return split.amount; });
            m_library.transactions.push_back(std::move(entry));
            return true;
        });
    }

    void makeMonth(int k, Instant month)
    {
        transfer(chequing, mortgage, on(month, 1), QStringLiteral("Mortgage Payment"), amount("2184.36"));
        // The interest falls by 4.10 a month: k = 0 gives −1675.00 and k = 6 gives −1650.40.
        add(mortgage, on(month, 1), QStringLiteral("Mortgage Interest"), Decimal::fromCents(-(167500 - 410 * k)),
            u"Home: Mortgage Interest");
        transfer(chequing, carLoan, on(month, 15), QStringLiteral("Car Loan Payment"), Decimal(465));
        // The interest falls by 2.20 a month: k = 6 gives 99.50 − 13.20, so −86.30.
        add(carLoan, on(month, 15), QStringLiteral("Loan Interest"), Decimal::fromCents(-(9950 - 220 * k)),
            u"Fees & Charges: Interest Paid");
        transfer(chequing, savings, on(month, 2), QStringLiteral("Transfer to Savings"), Decimal(500));
        // Each month draws in this order: savings interest, electricity, natural gas, then the
        // card rows.
        add(savings, on(month, 28), QStringLiteral("Interest Payment"), randomCents(3800, 5200), u"Interest Income");
        transfer(chequing, tfsa, on(month, 5), QStringLiteral("TFSA Contribution"), Decimal(500));
        transfer(chequing, rrsp, on(month, 5), QStringLiteral("RRSP Contribution"), Decimal(300));
        add(chequing, on(month, 8), QStringLiteral("Bright Hydro"), -randomCents(8800, 14200),
            u"Bills & Utilities: Electricity");
        add(chequing, on(month, 10), QStringLiteral("Prairie Gas Co."), -randomCents(5800, 13100),
            u"Bills & Utilities: Natural Gas");
        add(chequing, on(month, 28), QStringLiteral("Monthly Account Fee"), amount("-4.95"),
            u"Fees & Charges: Bank Fees");
        // The instalment falls in months 0, 3 and 6.
        if (k % 3 == 0) {
            add(chequing, on(month, 18), QStringLiteral("City of Lakeview"), amount("-1062.50"), u"Home: Property Tax",
                QStringLiteral("Quarterly instalment"));
        }
        add(visa, on(month, 3), QStringLiteral("Summit Fitness"), amount("-49.99"), u"Health & Fitness: Gym");
        add(visa, on(month, 12), QStringLiteral("Cityline Internet"), Decimal(-85), u"Bills & Utilities: Internet");
        add(visa, on(month, 20), QStringLiteral("Pinnacle Mobile"), amount("-65.54"),
            u"Bills & Utilities: Mobile Phone");
        add(visa, on(month, 22), QStringLiteral("StreamFlix"), amount("-18.99"), u"Bills & Utilities: Streaming");
        add(visa, on(month, 17), QStringLiteral("Lakeside Auto Insurance"), amount("-142.80"),
            u"Auto & Transport: Auto Insurance");

        for (const CardSpending& row : cardSpending) {
            for (int purchase = 0; purchase < row.perMonth; ++purchase) {
                // Days stop at 28, so every month has the day. The day is drawn before the cost.
                const int dayOfMonth = static_cast<int>(m_random.integer(1, 28));
                // The 100LL widens the bounds to 64-bit cents before the multiplication.
                const Decimal cost = randomCents(row.minimum * 100LL, row.maximum * 100LL);
                add(visa, on(month, dayOfMonth), text(row.payee), -cost, QStringView(row.category));
            }
        }

        // Month 0 has no earlier card spending in the sample, so payments start with month 1 and
        // cover the month before.
        if (k >= 1) {
            payCard(month);
        }
    }

    // Pays off the previous month's card entries (transfers aside) on the 24th.
    void payCard(Instant month)
    {
        const std::optional<Instant> previous = m_calendar.addingMonths(month, -1);
        if (!previous) {
            return;
        }
        // The interval runs from the previous month's start to its end, so it takes in every card
        // purchase made on days 1 to 28.
        const DateInterval interval {*previous, m_calendar.endOfMonth(*previous)};
        Decimal total;
        for (const Transaction& t : m_library.transactions) {
            // Transfer legs are left out, so earlier card payments are not counted again.
            if (t.accountID == account(visa) && interval.contains(t.date) && !t.isTransfer()) {
                total += t.amount;
            }
        }
        // Charges sum to a negative total. Negating it gives the positive amount paid, which
        // transfer negates again for the chequing leg.
        transfer(chequing, visa, on(month, 24), QStringLiteral("Rewards Visa Payment"),
            (-total).rounded(2, RoundingMode::plain));
    }

    void makeOneOffs()
    {
        // Offsets count days from the first month's start. Those that land after `now` are
        // dropped.
        add(visa, afterFirstMonth(40), QStringLiteral("Skyway Airlines"), amount("-684.20"), u"Travel",
            QStringLiteral("Flights to Halifax"));
        add(visa, afterFirstMonth(44), QStringLiteral("Harbourfront Hotel"), amount("-512.75"), u"Travel");
        add(visa, afterFirstMonth(71), QStringLiteral("ByteMart Electronics"), amount("-329.99"),
            u"Shopping: Electronics");
        add(chequing, afterFirstMonth(90), QStringLiteral("Lakeview Food Bank"), Decimal(-150),
            u"Gifts & Donations: Charity");
        add(visa, afterFirstMonth(101), QStringLiteral("Bright Smile Dental"), Decimal(-186),
            u"Health & Fitness: Dentist");
        add(chequing, afterFirstMonth(118), QStringLiteral("Aurora Software Inc."), Decimal(2500), u"Bonus",
            QStringLiteral("Annual performance bonus"));
        add(visa, afterFirstMonth(130), QStringLiteral("Paws & Claws"), amount("-96.40"), u"Pets");
        add(visa, afterFirstMonth(150), QStringLiteral("Gift Nook"), amount("-74.99"), u"Gifts & Donations: Gifts");
        // The last two entries are dated relative to today and left uncategorised.
        add(visa, day(m_today, -2), QStringLiteral("Pop-up Market"), amount("-38.50"), std::nullopt);
        add(chequing, day(m_today, -1), QStringLiteral("Cash Withdrawal"), Decimal(-120), std::nullopt);
    }

    // A weekly random walk from the first month's start, plus a last point at now. The walk
    // keeps its price unrounded; only stored prices are cents, and it never falls below 1.
    Security walk(
        const QString& symbol, const QString& name, SecurityKind kind, double start, double drift, double volatility)
    {
        Security security;
        security.id = QUuid::createUuid();
        security.symbol = symbol;
        security.name = name;
        security.kind = kind;
        double price = start;
        std::optional<Instant> date = m_firstMonth;
        while (date && *date <= m_now) {
            security.priceHistory.append(PricePoint {*date, priceText(price)});
            // There is one draw per weekly point. The draw after the last weekly point feeds only
            // the final price at `now`.
            const double u = m_random.signedUnit();
            // A step the calendar cannot make ends the walk early.
            date = m_calendar.addingDays(*date, 7);
            const double step = volatility * u;
            // With u in −1 to 1, a drift of 0.003 and a volatility of 0.018 give a weekly factor
            // between 0.985 and 1.021.
            const double factor = (1.0 + drift) + step;
            price = std::max(1.0, price * factor);
        }
        // The final point takes the price after the last step.
        security.priceHistory.append(PricePoint {m_now, priceText(price)});
        security.price = security.priceHistory.back().price;
        return security;
    }

    void makeSecurities()
    {
        // The five walks run in this order, and each uses as many draws as it has weekly points.
        m_securities[xeqt] = walk(QStringLiteral("XEQT"), QStringLiteral("iShares Core Equity ETF Portfolio"),
            SecurityKind::etf, 28.4, 0.003, 0.018);
        m_securities[vfv] = walk(
            QStringLiteral("VFV"), QStringLiteral("Vanguard S&P 500 Index ETF"), SecurityKind::etf, 118.2, 0.004, 0.02);
        m_securities[xbb] = walk(QStringLiteral("XBB"), QStringLiteral("iShares Core Canadian Universe Bond"),
            SecurityKind::bond, 28.1, 0.0005, 0.006);
        m_securities[shop]
            = walk(QStringLiteral("SHOP"), QStringLiteral("Shopify Inc."), SecurityKind::stock, 96.5, 0.006, 0.05);
        m_securities[ry] = walk(
            QStringLiteral("RY"), QStringLiteral("Royal Bank of Canada"), SecurityKind::stock, 136.75, 0.002, 0.02);
        // The certificate has no walk: a fixed price of 1 with a single point, and no draws.
        Security& certificate = m_securities[gic];
        certificate.id = QUuid::createUuid();
        certificate.symbol = QStringLiteral("GIC-1Y");
        certificate.name = QStringLiteral("1-Year GIC 4.25%");
        certificate.kind = SecurityKind::gic;
        certificate.price = Decimal(1);
        certificate.priceHistory = {PricePoint {m_firstMonth, Decimal(1)}};
        // The library gets copies; m_securities keeps its own for the price lookups in invest.
        for (const Security& security : m_securities) {
            m_library.securities.push_back(security);
        }
    }

    void invest(Instant date, AccountRole role, SecurityRole held, InvestmentAction action, const Decimal& shares,
        const Decimal& commission, const Decimal& value)
    {
        if (date > m_now) {
            return;
        }
        const Security& security = m_securities[held];
        InvestmentTransaction entry;
        entry.id = QUuid::createUuid();
        entry.accountID = account(role);
        entry.securityID = security.id;
        entry.date = date;
        entry.action = action;
        entry.shares = shares;
        // Actions that do not use shares record a zero price.
        entry.price = usesShares(action) ? security.priceOn(date) : Decimal();
        entry.commission = commission;
        entry.amount = value;
        m_library.investmentTransactions.push_back(std::move(entry));
    }

    void makeInvestmentEntries()
    {
        const Decimal fee = amount("4.95");
        // The opening purchases fall one to three days after the first month's start and pay the
        // fixed fee.
        invest(afterFirstMonth(1), tfsa, xeqt, InvestmentAction::buy, Decimal(250), fee, Decimal());
        invest(afterFirstMonth(1), tfsa, vfv, InvestmentAction::buy, Decimal(40), fee, Decimal());
        invest(afterFirstMonth(2), tfsa, shop, InvestmentAction::buy, Decimal(25), fee, Decimal());
        invest(afterFirstMonth(1), rrsp, xbb, InvestmentAction::buy, Decimal(600), fee, Decimal());
        invest(afterFirstMonth(1), rrsp, vfv, InvestmentAction::buy, Decimal(110), fee, Decimal());
        invest(afterFirstMonth(2), rrsp, ry, InvestmentAction::buy, Decimal(60), fee, Decimal());
        invest(afterFirstMonth(3), rrsp, gic, InvestmentAction::buy, Decimal(4000), Decimal(), Decimal());

        for (int k = 0; k <= 6; ++k) {
            const std::optional<Instant> month = m_calendar.addingMonths(m_firstMonth, k);
            if (!month) {
                continue;
            }
            // day(month, 6) is the month's 7th day, not its 6th.
            invest(day(*month, 6), tfsa, xeqt, InvestmentAction::buy, Decimal(16), Decimal(), Decimal());
            invest(day(*month, 6), rrsp, xbb, InvestmentAction::buy, Decimal(10), Decimal(), Decimal());
            // Dividends fall in months 2 and 5, with draws in the order TFSA dividend, RRSP
            // dividends on the 24th and then the 28th.
            if (k % 3 == 2) {
                invest(day(*month, 26), tfsa, xeqt, InvestmentAction::dividend, Decimal(), Decimal(),
                    randomCents(4800, 6200));
                invest(day(*month, 26), tfsa, vfv, InvestmentAction::reinvest, amount("0.21"), Decimal(), Decimal());
                invest(day(*month, 23), rrsp, ry, InvestmentAction::dividend, Decimal(), Decimal(),
                    randomCents(8000, 9000));
                invest(day(*month, 27), rrsp, xbb, InvestmentAction::dividend, Decimal(), Decimal(),
                    randomCents(5500, 7000));
            }
        }
    }

    // The first date after today on the given day of the month: this month's, else next month's.
    Instant nextDate(int dayOfMonth) const
    {
        const DateComponents parts = m_calendar.components(m_now);
        // If the calendar cannot form the date, today is used and then moved on a month.
        const Instant date = m_calendar.date(parts.year, parts.month, dayOfMonth).value_or(m_today);
        // Example: on the 10th, nextDate(12) gives the 12th of this month and nextDate(8) gives
        // the 8th of the next month. A date equal to today moves to the next month.
        return date > m_today ? date : m_calendar.addingMonths(date, 1).value_or(date);
    }

    void remind(const QString& payee, AccountRole role, const Decimal& value, std::optional<QStringView> category,
        std::optional<AccountRole> target, Instant next, Frequency frequency)
    {
        ScheduledTransaction reminder;
        reminder.id = QUuid::createUuid();
        reminder.payee = payee;
        reminder.accountID = account(role);
        reminder.amount = value;
        reminder.categoryID = category ? cat(*category) : std::nullopt;
        // A target account makes the reminder a transfer into that account.
        reminder.transferAccountID = target ? std::optional(account(*target)) : std::nullopt;
        reminder.frequency = frequency;
        reminder.nextDate = next;
        m_library.scheduled.push_back(std::move(reminder));
    }

    void makeReminders()
    {
        Instant nextPayday = m_firstMonth;
        // Each payday is recorded and the walk continues while it is not after `now`. The value
        // kept is the first payday after `now`, or the last one the calendar reached. Example:
        // paydays on the 5th and 19th with `now` on the 10th give the 19th.
        forEachPayday([&](Instant payday) {
            nextPayday = payday;
            return payday <= m_now;
        });
        const auto monthly = Frequency::monthly;
        remind(QStringLiteral("Aurora Software Inc."), chequing, amount("2839.95"), u"Salary", std::nullopt, nextPayday,
            Frequency::biweekly);
        remind(QStringLiteral("Mortgage Payment"), chequing, amount("-2184.36"), std::nullopt, mortgage, nextDate(1),
            monthly);
        remind(QStringLiteral("Transfer to Savings"), chequing, Decimal(-500), std::nullopt, savings, nextDate(2),
            monthly);
        remind(QStringLiteral("TFSA Contribution"), chequing, Decimal(-500), std::nullopt, tfsa, nextDate(5), monthly);
        remind(QStringLiteral("Bright Hydro"), chequing, Decimal(-118), u"Bills & Utilities: Electricity", std::nullopt,
            nextDate(8), monthly);
        remind(QStringLiteral("Prairie Gas Co."), chequing, Decimal(-96), u"Bills & Utilities: Natural Gas",
            std::nullopt, nextDate(10), monthly);
        remind(QStringLiteral("Cityline Internet"), visa, Decimal(-85), u"Bills & Utilities: Internet", std::nullopt,
            nextDate(12), monthly);
        remind(
            QStringLiteral("Car Loan Payment"), chequing, Decimal(-465), std::nullopt, carLoan, nextDate(15), monthly);
        remind(QStringLiteral("Pinnacle Mobile"), visa, amount("-65.54"), u"Bills & Utilities: Mobile Phone",
            std::nullopt, nextDate(20), monthly);
        remind(QStringLiteral("StreamFlix"), visa, amount("-18.99"), u"Bills & Utilities: Streaming", std::nullopt,
            nextDate(22), monthly);
        remind(QStringLiteral("Rewards Visa Payment"), chequing, Decimal(-1850), std::nullopt, visa, nextDate(24),
            monthly);
        // The yearly insurance reminder falls 47 days after today.
        remind(QStringLiteral("Lakeview Home Insurance"), chequing, Decimal(-1284), u"Home: Home Insurance",
            std::nullopt, day(m_today, 47), Frequency::yearly);
    }

    void makeBudget()
    {
        for (const BudgetLine& line : budgetLines) {
            if (const std::optional<QUuid> categoryID = cat(QStringView(line.path))) {
                // Each category holds one whole-unit amount.
                m_library.budget.insert(*categoryID, Decimal(line.amount));
            }
        }
    }

    void makeGoals()
    {
        const auto goal = [this](const QString& name, const QString& symbol, int target, int saved,
                              std::optional<Instant> targetDate) {
            m_library.goals.push_back(
                SavingsGoal {QUuid::createUuid(), name, symbol, Decimal(target), Decimal(saved), targetDate});
        };
        // Target dates count from today. If the calendar cannot add the interval, the goal has no
        // target date.
        goal(QStringLiteral("Emergency Fund"), QStringLiteral("lifepreserver"), 25000, 15400,
            m_calendar.addingMonths(m_today, 14));
        goal(
            QStringLiteral("Japan Trip"), QStringLiteral("airplane"), 8000, 2350, m_calendar.addingMonths(m_today, 10));
        goal(QStringLiteral("Next Car"), QStringLiteral("car"), 30000, 6200, m_calendar.addingYears(m_today, 3));
    }

    Instant m_now;
    Calendar m_calendar;
    SplitMix64 m_random;
    // The start of the day containing `now`, used for the cleared-state age, one-off dates,
    // reminders and goals.
    Instant m_today;
    // The first day of the sixth month before now's, at its first instant.
    Instant m_firstMonth;
    Library m_library;
    // Filled by makeAccounts before any entry calls account().
    std::array<QUuid, accountCount> m_accounts {};
    // Filled by makeSecurities before invest reads prices from it.
    std::array<Security, securityCount> m_securities {};
};

} // namespace

Library SampleLibrary::make(Instant now, const QString& currencyCode, const Calendar& calendar)
{
    // Each call uses a new builder and so a generator reset to the seed.
    return SampleBuilder(now, currencyCode, calendar).build();
}

} // namespace tobaru
