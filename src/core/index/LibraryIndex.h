#pragma once

#include "index/CategoryLine.h"
#include "index/CategoryTotal.h"
#include "index/Holding.h"
#include "index/MonthlyCashFlow.h"
#include "index/NetWorthPoint.h"
#include "index/PackedAmounts.h"
#include "index/PayeeTotal.h"
#include "index/RegisterRow.h"
#include "model/AccountGroup.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tobaru
{

// The read model of one library as of one instant: lookups, every account's entries in
// register order with running balances, the per-account cash figures, holdings, the payee
// memory, and the queries every screen asks (register rows, category totals, cash flow,
// budget actuals, net worth). Screens read figures here and never compute them.
//
// An index is immutable and never patched: a changed library needs a new index. Copies share
// one built state, so copying is cheap, and copies may be read from any thread. The parts that
// only the editor, imports, filters and the payee report read (entries by id, payees, the payee
// memory, tags) are made on their first read, once, so no edit waits for them.
//
// References that name nothing are tolerated everywhere: an unknown account, category or
// security is treated as missing, never as an error, and no query fails.
//
// Register order: date ascending (exact instants); at the same instant the larger amount
// first; then payee in plain string order; then library order.
class LibraryIndex
{
public:
    // The index of an empty library at the Unix epoch, in UTC.
    LibraryIndex();
    // `now` and `calendar` fix where today ends. `locale` orders names (accounts, categories,
    // payees) as the user reads them, case ignored. `previous`, the index of the library this
    // one was edited from, lends its register order, so only the entries the edit touched are
    // placed afresh; what the index answers is the same with it or without.
    LibraryIndex(Library library, Instant now, const Calendar& calendar, const QLocale& locale = QLocale(),
        const LibraryIndex* previous = nullptr);

    const Library& library() const;
    // The instant the index was built for.
    Instant now() const;

    // ---- Lookups (the first of a repeated id wins)

    const QHash<QUuid, Account>& accounts() const;
    const QHash<QUuid, Category>& categories() const;
    const QHash<QUuid, Security>& securities() const;
    // Every category's path, ancestors first, joined by ": " ("Food & Dining: Groceries"); at
    // most nine names, so a cycle of parents stops.
    const QHash<QUuid, QString>& categoryPaths() const;

    // ---- Per-account figures

    // An account's entries in register order. Entries filed under an id no account has come
    // in library order. The pointers live as long as this index or a copy of it.
    std::span<const Transaction* const> transactionsByAccount(const QUuid& accountID) const;
    // The dates of those entries, position by position, side by side in memory: passes that
    // read only dates need not visit each entry.
    std::span<const Instant> registerDates(const QUuid& accountID) const;
    // The last entry of the library with that id, or null.
    const Transaction* transactionByID(const QUuid& id) const;
    // The entry's position in the library, when no other entry has its id; else none.
    std::optional<std::size_t> libraryPosition(const QUuid& transactionID) const;
    // The account's cash right after the entry, walking the register from the opening
    // balance. The cash of the account's investment entries dated no later than the entry
    // counts too, and none dated after it, so a row's cash never moves for a later entry. None
    // for entries of unknown accounts.
    std::optional<Decimal> runningBalance(const QUuid& transactionID) const;
    // Opening balance plus every entry and the cash of every investment entry, whatever
    // their dates. None for an id that names no account.
    std::optional<Decimal> endingCash(const QUuid& accountID) const;
    // As ending cash, counting only what is dated no later than the end of today.
    std::optional<Decimal> currentCash(const QUuid& accountID) const;
    // Opening balance plus cleared and reconciled entries plus every investment entry's cash.
    std::optional<Decimal> clearedBalance(const QUuid& accountID) const;
    // Opening balance plus reconciled entries.
    std::optional<Decimal> reconciledBalance(const QUuid& accountID) const;

    // Holdings per account id, for every id named by an investment entry, largest market
    // value first; a security sold out stays listed with its realised gain. Like current cash,
    // they count only the entries dated no later than the end of today.
    const QHash<QUuid, QList<Holding>>& holdings() const;
    QList<Holding> holdings(const QUuid& accountID) const;

    // The latest-dated entry of a payee (trimmed and lower-cased to match), or none.
    std::optional<Transaction> memorized(QStringView payee) const;
    // The known payee names, sorted by name.
    const QStringList& payees() const;
    // Every tag used, once, in plain string order.
    const QStringList& tags() const;

    // Open accounts in library order.
    QList<Account> openAccounts() const;
    // The accounts of a sidebar group, sorted by name.
    QList<Account> accounts(AccountGroup group, bool includeClosed) const;
    // Shares times price over the account's holdings.
    Decimal marketValue(const QUuid& accountID) const;
    // Current cash plus market value.
    Decimal balance(const QUuid& accountID) const;
    // Ending cash plus the market value of the positions every entry leaves, whatever its date.
    Decimal endingBalance(const QUuid& accountID) const;
    // Over the open accounts; assets and liabilities split by the sign of each balance.
    Decimal netWorth() const;
    Decimal totalAssets() const;
    Decimal totalLiabilities() const;

    // Every account's holdings merged per security; securities held nowhere are left out.
    // Merged on the first read, once per index.
    const QList<Holding>& allHoldings() const;
    // The positions a list of investment entries leaves, on the average-cost method, dated no
    // later than `asOf` when given (and then valued at the price of that date). Largest market
    // value first.
    static QList<Holding> computeHoldings(std::span<const InvestmentTransaction> entries,
        const QHash<QUuid, Security>& securities, std::optional<Instant> asOf);

    // ---- Register

    // One row per entry of the account, in register order.
    QList<RegisterRow> registerRows(const QUuid& accountID) const;
    // The row at one position of the account's register (0 is the oldest), made on demand, so
    // a screen over a long register makes only the rows it shows. An empty row past the end.
    RegisterRow registerRow(const QUuid& accountID, std::size_t position) const;
    // The account's cash right after the entry at that position; 0 where the index keeps none.
    Decimal registerBalance(const QUuid& accountID, std::size_t position) const;
    // Every such balance of the account's register by position, for passes over the whole
    // register: the account is looked up once, not once a row.
    class RegisterBalances;
    RegisterBalances registerBalances(const QUuid& accountID) const;

    // ---- Categories

    // The text naming an entry's category: "[Account]" for a transfer, "— Split (n) —" for a
    // split entry, else the category's path or "Uncategorized".
    QString categoryDescription(const Transaction& transaction) const;
    // The category's path, or "Uncategorized".
    QString categoryName(const std::optional<QUuid>& categoryID) const;
    // The categories of a kind, sorted by path.
    QList<Category> sortedCategories(CategoryKind kind) const;
    // The categories whose parent is `parentID`, sorted by name.
    QList<Category> children(const QUuid& parentID) const;
    // The categories of a kind without a parent, sorted by name.
    QList<Category> topLevelCategories(CategoryKind kind) const;
    // The highest ancestor reached climbing at most 8 parents; an unknown id is returned as is.
    QUuid topLevelID(const QUuid& categoryID) const;

    // The entries dated inside the interval (both ends count) as category lines, in library
    // order: one per split line of a split entry, none for a transfer.
    QList<CategoryLine> categoryLines(DateInterval interval) const;
    // An income-category line, or a line without a known category above zero.
    bool isIncomeLine(const CategoryLine& line) const;
    // Net spending (positive) or income per category, largest first; totals that come to
    // exactly zero are left out. With `rollUp`, subcategories count under their top level.
    QList<CategoryTotal> spendingByCategory(DateInterval interval, bool rollUp) const;
    QList<CategoryTotal> incomeByCategory(DateInterval interval, bool rollUp) const;
    // Net spending per payee as written ("(No Payee)" for none), largest first; only totals
    // above zero.
    QList<PayeeTotal> spendingByPayee(DateInterval interval) const;
    // Entries that still need a category: no transfer, no splits, no category.
    int uncategorizedCount() const;
    // The categories budgeted above zero, in id order.
    QList<QUuid> budgetedCategoryIDs() const;

    // ---- Periods

    // The interval narrowed to the library's data: from its first data date (entries and
    // opening dates) to the later of its last data date and `now`. An interval that ends before
    // the first data date is returned as it is: nothing lies in it. Never runs backwards.
    DateInterval clamp(DateInterval interval) const;
    // Income and net spending per month of the clamped interval, oldest first; at most
    // `maxMonths` months, the latest ones.
    QList<MonthlyCashFlow> cashFlow(
        DateInterval interval, const Calendar& calendar, int maxMonths = Calendar::maxMonths) const;
    // What a category took in or spent over the interval (not clamped), signed so that
    // spending in an expense category and income in an income category are positive. With
    // `includeChildren`, every category whose top level is this one counts too.
    Decimal actual(const QUuid& categoryID, DateInterval interval, bool includeChildren) const;

    // ---- Net worth over time

    // The account's balance at an instant: 0 before it opened; for an investment account its
    // investment cash and the market value of its positions at that date count too.
    Decimal balance(const Account& account, Instant asOf) const;
    // Assets and liabilities of every account, closed ones included, at the end of each of
    // the last `months` months (the current one at `now`, counting what is dated up to the end
    // of today, as netWorth does), oldest first, none before the first account opened.
    QList<NetWorthPoint> netWorthSeries(int months, const Calendar& calendar) const;

private:
    struct Data;
    RegisterRow registerRow(std::uint32_t slot, std::size_t position) const;

    std::shared_ptr<const Data> d;
};

class LibraryIndex::RegisterBalances
{
public:
    std::size_t size() const { return m_count; }
    // 0 past the end. Inline: passes over a whole register read one word per row, unless the
    // account's investment activity counts in its cash.
    Decimal operator[](std::size_t position) const
    {
        if (position >= m_count) {
            return Decimal();
        }
        return m_withInvestments ? withInvestments(position) : (*m_amounts)[m_first + position];
    }

private:
    friend class LibraryIndex;
    Decimal withInvestments(std::size_t position) const;

    // Keeps the amounts alive.
    std::shared_ptr<const Data> m_data;
    const PackedAmounts* m_amounts = nullptr;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::uint32_t m_slot = 0;
    bool m_withInvestments = false;
};

} // namespace tobaru
