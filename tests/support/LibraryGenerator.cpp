/*
 * Builds a whole test library from one seeded splitmix64 stream, so equal options give an equal
 * library, ids included. generate fills the lists in a fixed order: accounts, categories, cash
 * entries, securities with weekly prices, investment entries, reminders, budget and goals. Later
 * steps read what earlier ones made: account pools decide where entries go, category pools feed
 * entries, reminders and budget, and securities give investment entries their prices. Every value
 * is drawn from the one stream in statement order, so adding, removing or reordering any draw
 * changes everything drawn after it.
 */
#include "support/LibraryGenerator.h"

#include "model/DefaultCategories.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace tobaru
{

namespace
{

// splitmix64: tiny, fast and the same on every platform (unlike the standard distributions).
class Random
{
public:
    // The whole generator state is this one 64-bit word, so equal seeds give equal streams.
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }

    // Each call advances the state by a fixed step and scrambles the result; changing any constant
    // here changes every library generated from a given seed.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    // Both ends are included: between(2, 4) draws below(3) and returns 2, 3 or 4.
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low + 1)));
    }
    // True with probability chance/100: percent(0) is never true and percent(100) always is.
    bool percent(int chance) { return below(100) < static_cast<std::uint64_t>(chance); }
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& items) { return items[below(N)]; }
    template <typename T> const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

    // A version-4 UUID from the stream.
    QUuid uuid()
    {
        // The two draws fill the 16 bytes most significant byte first: `high` gives bytes 0 to 7
        // and `low` gives bytes 8 to 15.
        const std::uint64_t high = next();
        const std::uint64_t low = next();
        std::array<char, 16> bytes;
        for (int i = 0; i < 8; ++i) {
            bytes[i] = static_cast<char>(high >> (56 - 8 * i));
            bytes[8 + i] = static_cast<char>(low >> (56 - 8 * i));
        }
        // Forces the version nibble to 4 and the top variant bits to binary 10, as RFC 4122 lays
        // out for random UUIDs; the other 122 bits come from the stream.
        bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
        bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
        return QUuid::fromRfc4122(QByteArrayView(bytes.data(), 16));
    }

private:
    std::uint64_t m_state;
};

constexpr std::int64_t day = 86400;

// The position of each payee in this table fixes its statement prefix, store numbers and city
// below, so reordering it changes generated payee text.
const std::array<const char*, 64> payees = {"Fresh Market", "Corner Grocer", "Maple Leaf Foods Co-op", "City Hydro",
    "Northline Telecom", "Bean There Café", "Dépanneur Saint-Denis", "Harbour Fuel", "QuickStop Gas",
    "Greenway Pharmacy", "Lakeside Dental Clinic", "Summit Fitness", "Riverside Books", "Pixel Electronics",
    "Home & Hardware Depot", "Cedar Lane Apartments", "Metro Transit", "Park & Go Parking", "Streamly",
    "SoundWave Music", "Crust & Crumb Bakery", "Noodle House", "Sushi Garden", "Pizza Piazza", "The Daily Grind",
    "Pet Palace", "Bright Smiles Orthodontics", "Northern Insurance", "Prairie Gas Utility", "Ace Auto Service",
    "Garden Centre", "Thread & Needle", "Urban Outfit Co.", "Bloom Florist", "Cineplex Downtown", "Artisan Market",
    "Farmers' Market", "Bulk Barn & Co.", "Kids' Corner Daycare", "City of Riverton Tax", "Revenue Agency",
    "Employer Payroll", "Acme Corp Payroll", "Interest Credit", "Service Charge", "ATM Withdrawal",
    "Online Marketplace", "Global Airways", "Seaside Hotel", "Mountain View Lodge", "RideShare", "Taxi Cab Co.",
    "Charity Foundation", "Community Food Bank", "Yoga Studio 🧘", "Gym Membership", "Campus Bookstore",
    "Tuition Office", "Vet Clinic", "Hair Studio", "Barber Shop", "Laundromat", "Hardware Haven", "Book Nook"};

const std::array<const char*, 6> incomePayees = {"Employer Payroll", "Acme Corp Payroll", "Interest Credit",
    "Revenue Agency Refund", "Freelance Client", "Dividend Deposit"};

const std::array<const char*, 8> cities = {
    "Toronto ON", "Ottawa ON", "Montréal QC", "Calgary AB", "Halifax NS", "Vancouver BC", "Winnipeg MB", "Regina SK"};

const std::array<const char*, 24> memos
    = {"Weekly groceries for the family", "Monthly bill, paid online", "Lunch with the team after the offsite",
        "Birthday gift for Sam", "Reimbursable: submit the expense report", "Refund of the returned order",
        "Split with roommate (half each)", "Gas for the road trip to Québec", "Annual subscription renewal",
        "Deposit at the branch", "Prescription refill", "Kids' swimming lessons", "Home repair supplies for the deck",
        "Office supplies for the home office", "Coffee ☕ with Alex", "Dinner out for our anniversary", "Paid in cash",
        "Quarterly instalment", "Late fee waived by the bank", "Back-to-school shopping", "Holiday shopping / gifts",
        "Parking downtown (meeting)", "Rent for the month", "Insurance premium, auto and home"};

// How statements label a card or account payment.
const std::array<const char*, 5> statementPrefixes
    = {"POS PURCHASE", "INTERAC PURCHASE", "VISA PURCHASE", "PREAUTHORIZED DEBIT", "BILL PAYMENT"};

const std::array<const char*, 10> tagPool
    = {"business", "tax", "vacation", "reimbursable", "kids", "home", "medical", "gift", "car", "shared"};

// The empty last entry leaves some accounts with an empty institution.
const std::array<const char*, 8> institutions = {"Maple Bank", "Harbour Credit Union", "Prairie Trust",
    "Lakeshore Savings", "Northern Investments", "Summit Financial", "Riverbend Bank", ""};

// One row per account slot; generate cycles through the rows, so the eleventh account reuses the
// first row's type and name.
struct AccountPlan {
    AccountType type;
    const char* name;
};

const std::array<AccountPlan, 10> accountPlans = {{{AccountType::chequing, "Chequing"},
    {AccountType::savings, "Savings"}, {AccountType::creditCard, "Visa"}, {AccountType::chequing, "Joint Chequing"},
    {AccountType::creditCard, "Mastercard"}, {AccountType::savings, "High-Interest Savings"},
    {AccountType::brokerage, "TFSA"}, {AccountType::retirement, "RRSP"}, {AccountType::lineOfCredit, "Line of Credit"},
    {AccountType::cash, "Wallet"}}};

// The tables hold UTF-8 literals with accented letters and emoji, so each one is decoded through
// fromUtf8.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Default categories with ids from the stream, then more subcategories up to `count`.
SharedList<Category> makeCategories(Random& random, std::size_t count)
{
    SharedList<Category> categories;
    QHash<QUuid, QUuid> ids;
    // Defaults are taken in their own order until `count` is reached, each given a fresh id from
    // the stream.
    for (Category category : DefaultCategories::make()) {
        if (categories.size() == count) {
            break;
        }
        const QUuid id = random.uuid();
        ids.insert(category.id, id);
        category.id = id;
        if (category.parentID) {
            // Depends on each parent coming before its children in the default list; an unseen
            // parent would make QHash::value return a null QUuid.
            category.parentID = ids.value(*category.parentID);
        }
        categories.push_back(category);
    }
    std::vector<QUuid> parents;
    // Only top-level expense categories can receive the extra subcategories.
    for (const Category& category : categories) {
        if (!category.parentID && category.kind == CategoryKind::expense) {
            parents.push_back(category.id);
        }
    }
    // Extras are numbered from 1 and cycle through memos for their names, so the first is "Monthly
    // bill, paid online 1"; with no top-level expense category, the extras are top-level
    // themselves.
    for (std::size_t n = 1; categories.size() < count; ++n) {
        categories.push_back(Category {.id = random.uuid(),
            .name = QStringLiteral("%1 %2").arg(text(memos[n % memos.size()])).arg(n),
            .kind = CategoryKind::expense,
            .parentID = parents.empty() ? std::nullopt : std::optional<QUuid>(random.pick(parents)),
            .isTaxRelated = random.percent(10)});
    }
    return categories;
}

// The amount is always positive, and callers negate it for outflows and liability opening
// balances.
Decimal randomAmount(Random& random)
{
    // Mostly everyday amounts, some larger bills.
    const std::int64_t cents = random.percent(80) ? random.between(100, 15000) : random.between(15000, 250000);
    return Decimal::fromCents(cents);
}

// Entries more than 60 days before `end` are reconciled 85% of the time and cleared otherwise;
// later entries are cleared or uncleared evenly.
ClearedState clearedFor(Random& random, Instant date, Instant end)
{
    if (date.seconds() < end.seconds() - 60 * day) {
        return random.percent(85) ? ClearedState::reconciled : ClearedState::cleared;
    }
    return random.percent(50) ? ClearedState::cleared : ClearedState::uncleared;
}

// The per-leg fields every entry draws the same way.
void fillLeg(Random& random, Transaction& t, Instant end, std::size_t serial)
{
    // Overwrites the id, so a leg copied from another leg still gets its own id. clearedFor reads
    // t.date, so the date must be set before this call.
    t.id = random.uuid();
    t.cleared = clearedFor(random, t.date, end);
    if (random.percent(3)) {
        // Check numbers run from 100 to 9099, and both legs of a transfer pass the same `serial`.
        t.checkNumber = QString::number(100 + serial % 9000);
    }
    if (random.percent(6)) {
        t.tags.append(text(random.pick(tagPool)));
        if (random.percent(30)) {
            t.tags.append(text(random.pick(tagPool)));
        }
    }
    // The random part is zero-padded to 12 digits, so every import id from one day has the same
    // length and leading part.
    if (random.percent(60)) {
        // Banks' own line identifiers: a day number and a serial number.
        t.importID = QStringLiteral("%1%2")
                         .arg(t.date.seconds() / day + 719468)
                         .arg(static_cast<qulonglong>(random.below(1'000'000'000'000ULL)), 12, 10, QLatin1Char('0'));
    }
}

} // namespace

Library LibraryGenerator::generate(const LibraryGeneratorOptions& options)
{
    Random random(options.seed);
    Library library(QStringLiteral("CAD"));
    const Instant end = options.end;
    // Each year counts as 365 days, and entries are dated between `start` and `end`.
    const Instant start = end.addingSeconds(-static_cast<std::int64_t>(options.years) * 365 * day);

    std::vector<QUuid> cashAccounts;
    std::vector<QUuid> investmentAccounts;
    // Accounts past the ten plans repeat them with a number, so i = 12 gives "Visa 2". Only those
    // later copies draw for, and can get, closed status.
    for (std::size_t i = 0; i < options.accounts; ++i) {
        const AccountPlan& plan = accountPlans[i % accountPlans.size()];
        Account account {.id = random.uuid(),
            .name = i < accountPlans.size()
                ? text(plan.name)
                : QStringLiteral("%1 %2").arg(text(plan.name)).arg(i / accountPlans.size() + 1),
            .type = plan.type,
            .institution = text(random.pick(institutions)),
            .openingBalance = isLiability(plan.type) ? -randomAmount(random) : randomAmount(random),
            .openingDate = start,
            .isClosed = i >= 10 && random.percent(15),
            .creditLimit = std::nullopt,
            .lowBalanceAlert = std::nullopt,
            .interestRate = std::nullopt,
            .notes = random.percent(20) ? QStringLiteral("Opened at the branch on Main St.") : QString()};
        if (plan.type == AccountType::creditCard || plan.type == AccountType::lineOfCredit) {
            // Credit limits run from 1,000,000 to 10,000,000 cents in steps of 50,000; rates are
            // drawn from 499 to 2299 cents.
            account.creditLimit = Decimal::fromCents(random.between(20, 200) * 50000);
            account.interestRate = Decimal::fromCents(random.between(499, 2299));
        }
        if (plan.type == AccountType::chequing) {
            account.lowBalanceAlert = Decimal(500);
        }
        (isInvestment(plan.type) ? investmentAccounts : cashAccounts).push_back(account.id);
        library.accounts.push_back(account);
    }

    library.categories = makeCategories(random, options.categories);
    std::vector<QUuid> expenseCategories;
    std::vector<QUuid> incomeCategories;
    for (const Category& category : library.categories) {
        (category.kind == CategoryKind::income ? incomeCategories : expenseCategories).push_back(category.id);
    }
    // Returns no category when the pool is empty, and draws from the stream only when it is not.
    const auto categoryOrNone = [&](const std::vector<QUuid>& pool) {
        return pool.empty() ? std::nullopt : std::optional<QUuid>(random.pick(pool));
    };

    // Per mille of draws: a transfer draw makes two objects, so these give the asked shares of objects.
    const std::int64_t transferDraws = 1000 * options.transferPercent / std::max(1, 200 - options.transferPercent);
    // With transferPercent 20, transferDraws is 1000*20/180 = 111: out of 1000 draws, 111
    // transfers make 222 of 1111 objects, which is 20%. Splits are drawn only on the 889
    // non-transfer draws, so their rate is scaled up. With splitPercent 10 it is 100*1111/889 =
    // 124 per mille, giving about 110 split entries per 1111 objects.
    const std::int64_t splitDraws
        = 10 * options.splitPercent * (1000 + transferDraws) / std::max<std::int64_t>(1, 1000 - transferDraws);
    const std::size_t count = options.transactions;
    const std::int64_t span = end.seconds() - start.seconds();
    std::size_t serial = 0;
    // A transfer adds two entries in one pass, so the loop tests the list size; with no cash
    // account it makes no entries at all.
    while (library.transactions.size() < count && !cashAccounts.empty()) {
        // Dates spread evenly by position, truncated to whole days after `start`: with one year
        // and 365 entries, entry 100 falls 100 days after `start`, at a random hour from 10 to 22.
        const std::size_t position = library.transactions.size();
        // Noon-ish local times, in date order.
        const Instant date = Instant::fromSeconds(start.seconds()
            + span * static_cast<std::int64_t>(position) / static_cast<std::int64_t>(count) / day * day
            + random.between(10, 22) * 3600);
        const QUuid accountID = random.pick(cashAccounts);
        // Most payees as a statement gives them: how it was paid, one of the payee's few stores and its city.
        const std::size_t payeeIndex = random.below(payees.size());
        QString payee = text(payees[payeeIndex]);
        if (random.percent(60)) {
            // Each payee has three store numbers, payeeIndex*7 to payeeIndex*7+2. For payeeIndex 2
            // with store 14, this gives "VISA PURCHASE - Maple Leaf Foods Co-op #1518 Winnipeg
            // MB".
            const std::size_t store = payeeIndex * 7 + random.below(3);
            payee = QStringLiteral("%1 - %2 #%3 %4")
                        .arg(text(statementPrefixes[payeeIndex % statementPrefixes.size()]))
                        .arg(payee)
                        .arg(1000 + store * 37)
                        .arg(text(cities[store % cities.size()]));
        }
        const QString memo = random.percent(55) ? text(random.pick(memos)) : QString();
        // Counted per draw, not per entry, so both legs of a transfer share one serial.
        ++serial;

        // The draw is taken only when there are two cash accounts and room for both legs. The last
        // slot is therefore never a transfer, and the list ends at exactly `count`.
        const bool transfer = cashAccounts.size() > 1 && position + 1 < count
            && static_cast<std::int64_t>(random.below(1000)) < transferDraws;
        if (transfer) {
            // Redraws until the other account differs, which the two-account check above makes
            // possible.
            QUuid otherID = random.pick(cashAccounts);
            while (otherID == accountID) {
                otherID = random.pick(cashAccounts);
            }
            const QString transferPayee = QStringLiteral("Transfer to ") + library.accounts.findById(otherID)->name;
            Transaction out {.accountID = accountID,
                .date = date,
                .payee = transferPayee,
                .amount = -randomAmount(random),
                .memo = memo};
            // The incoming leg is copied before fillLeg, so it shares date, payee and memo and
            // takes the negated amount, while fillLeg then gives each leg its own id and draws.
            Transaction in = out;
            in.accountID = otherID;
            in.amount = -out.amount;
            fillLeg(random, out, end, serial);
            fillLeg(random, in, end, serial);
            // Links are set after fillLeg because the ids they name are made there; each leg names
            // the other's account and id.
            out.transferAccountID = otherID;
            out.transferID = in.id;
            in.transferAccountID = accountID;
            in.transferID = out.id;
            library.transactions.push_back(out);
            library.transactions.push_back(in);
            continue;
        }

        Transaction t {.accountID = accountID, .date = date, .payee = payee, .memo = memo};
        fillLeg(random, t, end, serial);
        // Split entries take 2 to 4 expense lines, each adding its negative amount to the entry's
        // amount.
        if (static_cast<std::int64_t>(random.below(1000)) < splitDraws) {
            const auto lines = random.between(2, 4);
            for (std::int64_t line = 0; line < lines; ++line) {
                Split split {.id = random.uuid(),
                    .categoryID = categoryOrNone(expenseCategories),
                    .memo = random.percent(50) ? text(random.pick(memos)) : QString(),
                    .amount = -randomAmount(random)};
                t.amount += split.amount;
                t.splits.append(split);
            }
        } else if (random.percent(12)) {
            t.payee = text(random.pick(incomePayees));
            t.amount = Decimal::fromCents(random.between(50000, 600000));
            t.categoryID = categoryOrNone(incomeCategories);
        } else {
            t.amount = -randomAmount(random);
            if (random.percent(92)) {
                t.categoryID = categoryOrNone(expenseCategories);
            }
        }
        library.transactions.push_back(t);
    }

    static const std::array<const char*, 12> symbols
        = {"MAPL", "HRBR", "PRTR", "NRTH", "SUMT", "LKSD", "CEDR", "RVBD", "GLBL", "BLUE", "ACRN", "ORCA"};
    static const std::array<SecurityKind, 7> kinds = {SecurityKind::stock, SecurityKind::etf, SecurityKind::mutualFund,
        SecurityKind::bond, SecurityKind::gic, SecurityKind::crypto, SecurityKind::other};
    // Symbols cycle with a suffix of i / 12: i = 12 gives "MAPL1", named "MAPL Holdings Fund 13".
    for (std::size_t i = 0; i < options.securities; ++i) {
        Security security {.id = random.uuid(),
            .symbol = QStringLiteral("%1%2").arg(text(symbols[i % symbols.size()])).arg(i / symbols.size()),
            .name = QStringLiteral("%1 Holdings Fund %2").arg(text(symbols[i % symbols.size()])).arg(i + 1),
            .kind = kinds[i % kinds.size()]};
        // The walk is kept as an integer in units 100 times finer than those passed to fromCents,
        // and each value is divided by 100 afterwards.
        std::int64_t centiCents = random.between(5000, 400000);
        const std::size_t points = options.pricePointsPerSecurity;
        for (std::size_t p = 0; p < points; ++p) {
            // Each week moves by -1/25 to +1/24 of the current value, floored at 100: from 10000,
            // the next value is 9600 to 10416.
            centiCents = std::max<std::int64_t>(100, centiCents + random.between(-centiCents / 25, centiCents / 24));
            // The last point is dated `end` and each earlier one a week before it, so with 3
            // points, p = 0 is 14 days back.
            const Instant date = end.addingSeconds(-static_cast<std::int64_t>(points - 1 - p) * 7 * day);
            security.priceHistory.append(PricePoint {date, Decimal::fromCents(centiCents) / Decimal(100)});
        }
        // With no price points, the starting value becomes the price.
        security.price = security.priceHistory.isEmpty() ? Decimal::fromCents(centiCents) / Decimal(100)
                                                         : security.priceHistory.back().price;
        library.securities.push_back(security);
    }

    // Weights actions by repetition: 8 of 20 slots are buy, 4 dividend, 3 sell, 2 reinvest, and
    // one each interest, sharesIn and sharesOut.
    static const std::array<InvestmentAction, 20> actions = {InvestmentAction::buy, InvestmentAction::buy,
        InvestmentAction::buy, InvestmentAction::buy, InvestmentAction::buy, InvestmentAction::buy,
        InvestmentAction::buy, InvestmentAction::buy, InvestmentAction::sell, InvestmentAction::sell,
        InvestmentAction::sell, InvestmentAction::dividend, InvestmentAction::dividend, InvestmentAction::dividend,
        InvestmentAction::dividend, InvestmentAction::interest, InvestmentAction::reinvest, InvestmentAction::reinvest,
        InvestmentAction::sharesIn, InvestmentAction::sharesOut};
    for (std::size_t i = 0; i < options.investmentTransactions && !investmentAccounts.empty(); ++i) {
        // Investment entries are spread evenly over the span to the second, not rounded to days.
        const Instant date = Instant::fromSeconds(start.seconds()
            + span * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(options.investmentTransactions));
        InvestmentTransaction entry {.id = random.uuid(),
            .accountID = random.pick(investmentAccounts),
            .date = date,
            .action = random.pick(actions),
            .memo = random.percent(20) ? text(random.pick(memos)) : QString()};
        if (!library.securities.empty()) {
            const Security& security = library.securities[random.below(library.securities.size())];
            entry.securityID = security.id;
            entry.price = security.priceOn(date);
        }
        // Share actions get 100 to 50000 cents of shares, and buys and sells get a 999-cent
        // commission half the time; other actions get an amount instead.
        if (usesShares(entry.action)) {
            entry.shares = Decimal::fromCents(random.between(100, 50000));
            if (entry.action == InvestmentAction::buy || entry.action == InvestmentAction::sell) {
                entry.commission = random.percent(50) ? Decimal::fromCents(999) : Decimal();
            }
        } else {
            entry.amount = Decimal::fromCents(random.between(500, 90000));
        }
        library.investmentTransactions.push_back(entry);
    }

    static const std::array<Frequency, 8> frequencies = {Frequency::monthly, Frequency::monthly, Frequency::monthly,
        Frequency::biweekly, Frequency::weekly, Frequency::quarterly, Frequency::yearly, Frequency::once};
    for (std::size_t i = 0; i < options.reminders && !cashAccounts.empty(); ++i) {
        // nextDate is `end` plus a whole number of days from -10 to 60, plus nine hours.
        ScheduledTransaction reminder {.id = random.uuid(),
            .payee = text(random.pick(payees)),
            .accountID = random.pick(cashAccounts),
            .amount = -randomAmount(random),
            .memo = random.percent(30) ? text(random.pick(memos)) : QString(),
            .frequency = random.pick(frequencies),
            .nextDate = end.addingSeconds(random.between(-10, 60) * day + 9 * 3600),
            .autoEnter = random.percent(25)};
        // percent(15) is drawn before the account-count check, so the stream advances alike with
        // one cash account or many.
        if (random.percent(15) && cashAccounts.size() > 1) {
            reminder.transferAccountID = random.pick(cashAccounts);
        } else if (random.percent(20)) {
            // Income reminders flip the drawn outflow into an inflow and take an income category.
            reminder.amount = -reminder.amount;
            reminder.categoryID = categoryOrNone(incomeCategories);
        } else {
            reminder.categoryID = categoryOrNone(expenseCategories);
        }
        if (random.percent(20)) {
            reminder.endDate = end.addingSeconds(random.between(90, 2000) * day);
        }
        library.scheduled.push_back(reminder);
    }

    // Budgets cover the first `budgetEntries` expense categories in list order, at 10000 to 100000
    // cents each in steps of 500.
    for (std::size_t i = 0; i < options.budgetEntries && i < expenseCategories.size(); ++i) {
        library.budget.insert(expenseCategories[i], Decimal::fromCents(random.between(20, 200) * 500));
    }

    static const std::array<const char*, 6> goalNames
        = {"Emergency Fund", "Vacation", "New Car", "House Down Payment", "Wedding", "Laptop"};
    static const std::array<const char*, 6> goalSymbols
        = {"cross.case", "airplane", "car", "house", "heart", "laptopcomputer"};
    // Goal names repeat with a number, so i = 6 gives "Emergency Fund 7". Targets are 100000 to
    // 4000000 cents in steps of 10000, and saved amounts 0 to 2000000 in steps of 5000.
    for (std::size_t i = 0; i < options.goals; ++i) {
        SavingsGoal goal {.id = random.uuid(),
            .name = QStringLiteral("%1 %2").arg(text(goalNames[i % goalNames.size()])).arg(i + 1),
            .symbolName = text(goalSymbols[i % goalSymbols.size()]),
            .target = Decimal::fromCents(random.between(10, 400) * 10000),
            .saved = Decimal::fromCents(random.between(0, 400) * 5000)};
        // 60% of goals get a target date 30 to 1500 days after `end`.
        if (random.percent(60)) {
            goal.targetDate = end.addingSeconds(random.between(30, 1500) * day);
        }
        library.goals.push_back(goal);
    }
    return library;
}

} // namespace tobaru
