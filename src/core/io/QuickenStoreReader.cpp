/*
 * Reads the other program's SQLite store into a QuickenImport. The constructor loads the store's
 * entity table into name-to-number and number-to-parent maps, and family() uses these to select
 * rows by Z_ENT for a named entity and its descendants. read() runs in numbered stages: accounts,
 * positions, categories, payees, entry lines, the scheduled count and cash-flow transactions. It
 * then builds categories, accounts and transactions, and after that prices, securities and
 * investment transactions; later stages use the maps that earlier ones fill. Columns a store lacks
 * are selected as NULL, so every query keeps its column positions. Values the library file
 * couldn't hold are dropped and counted in the summary, and an overflowing total refuses the whole
 * import at the end.
 */
#include "QuickenStoreReader.h"

#include "io/ImportedText.h"
#include "io/QuickenCategoryBuilder.h"
#include "io/QuickenImportError.h"
#include "io/QuickenRawRecords.h"
#include "io/QuickenTransactionBuilder.h"
#include "io/QuickenTypeMapping.h"
#include "model/AmountRangeError.h"
#include "model/LibraryJson.h"
#include "money/Text.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tobaru
{

namespace
{

// The store counts dates in seconds from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t referenceDate = 978'307'200;
// 1900-01-01 and 2201-01-01 00:00:00 UTC, as seconds from the reference date.
constexpr double earliestDate = -2'208'988'800.0 - referenceDate;
// These work out to -3,187,296,000 and 6,311,347,200 store seconds; storeDate takes the earliest
// as inclusive and the latest as exclusive.
constexpr double latestDate = 7'289'654'400.0 - referenceDate;
// Parents followed up an entity's chain; loops end here.
constexpr int maximumEntityDepth = 31;

// A number column, rounded to `places` when given; absent for NULL and text that is not a
// number. A number the library file couldn't hold is absent too, and sets `refused`.
std::optional<Decimal> storable(
    const SQLiteReader::Row& row, int column, bool& refused, std::optional<int> places = std::nullopt)
{
    // A NULL or non-numeric column is absent without being refused; only an infinite number counts
    // as refused. `refused` is only ever set, never cleared, so several columns can share one flag
    // and be tested once.
    const std::optional<Decimal> value = row.decimal(column);
    if (!value) {
        // A number too large for the store's own column reads as infinity.
        const std::optional<double> number = row.number(column);
        refused = refused || (number && !std::isfinite(*number));
        return std::nullopt;
    }
    try {
        const Decimal result = places ? value->rounded(*places, RoundingMode::plain) : *value;
        if (LibraryJson::isStorable(result)) {
            return result;
        }
    } catch (const DecimalError&) {
    }
    refused = true;
    return std::nullopt;
}

// Callers round to 2 places for amounts, 4 for prices and 6 for units.
std::optional<Decimal> rounded(const SQLiteReader::Row& row, int column, int places, bool& refused)
{
    return storable(row, column, refused, places);
}

// A text column cut to ImportedText::longest, counted in `shortened` when cut.
std::optional<QString> boundedText(const SQLiteReader::Row& row, int column, int& shortened)
{
    // `shortened` counts cut columns, not cut characters.
    bool cut = false;
    std::optional<QString> text = row.text(column, ImportedText::longest, cut);
    shortened += cut ? 1 : 0;
    return text;
}

QString textOrEmpty(const SQLiteReader::Row& row, int column, int& shortened)
{
    return boundedText(row, column, shortened).value_or(QString());
}

// An empty text is absent, so an empty currency or transfer reads the same as NULL.
std::optional<QString> nonEmptyText(const SQLiteReader::Row& row, int column, int& shortened)
{
    std::optional<QString> text = boundedText(row, column, shortened);
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// What was built holds no amount the library file couldn't hold: a sum of lines that each fit
// may still not, and such an import is refused whole.
void checkStorable(const QuickenImport& result)
{
    // A throwaway library holds only the accounts, transactions, securities and investment entries
    // that were built. A range error from the check becomes the import's own amountOutOfRange.
    Library built;
    built.accounts = SharedList<Account>(result.accounts.begin(), result.accounts.end());
    built.transactions = SharedList<Transaction>(result.transactions.begin(), result.transactions.end());
    built.securities = SharedList<Security>(result.securities.begin(), result.securities.end());
    built.investmentTransactions
        = SharedList<InvestmentTransaction>(result.investmentTransactions.begin(), result.investmentTransactions.end());
    try {
        LibraryJson::checkStorable(built, Library());
    } catch (const AmountRangeError&) {
        throw QuickenImportError::amountOutOfRange();
    }
}

// The first `count` user-perceived characters, so a symbol never ends inside one.
QString leadingCharacters(const QString& text, int count)
{
    // A text shorter than `count` characters is returned whole; "Vanguard Total" with 6 gives
    // "Vangua".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

} // namespace

QuickenStoreReader::QuickenStoreReader(SQLiteReader& db)
    : m_db(db)
{
    // Rows without a number or a name are skipped. A missing Z_SUPER is stored as 0, which
    // family() treats as having no parent, and for a repeated name the later row wins.
    m_db.query("SELECT Z_ENT, Z_NAME, Z_SUPER FROM Z_PRIMARYKEY", [this](const SQLiteReader::Row& row) {
        const std::optional<QString> name = row.text(1);
        if (row.isNull(0) || !name || name->isEmpty()) {
            return;
        }
        const std::int64_t entity = row.int64(0);
        m_entityIDs.insert(*name, entity);
        m_superOf.insert(entity, row.optionalInt64(2).value_or(0));
    });
}

// Fractional seconds survive to the microsecond through rounding: 86,400.5 becomes the reference
// instant plus 86,400,500,000 microseconds.
std::optional<Instant> QuickenStoreReader::storeDate(const SQLiteReader::Row& row, int column)
{
    if (row.isNull(column)) {
        return std::nullopt;
    }
    // Only a number is a date: text or a blob, which SQLite reads as 0, is no date at all.
    const std::optional<double> number = row.number(column);
    if (!number) {
        return std::nullopt;
    }
    const double seconds = *number;
    if (!std::isfinite(seconds) || seconds < earliestDate || seconds >= latestDate) {
        return std::nullopt;
    }
    return Instant::fromSeconds(referenceDate).addingMicroseconds(std::llround(seconds * 1'000'000.0));
}

// A missing column becomes the literal NULL, so the SELECT keeps its column positions and the row
// reads that position as null. With an alias the name is qualified, as in "a.ZNAME", which the
// account query needs because of its joins.
QString QuickenStoreReader::column(const QString& table, const QString& name, const QString& alias)
{
    if (!m_db.columns(table).contains(name)) {
        return QStringLiteral("NULL");
    }
    return alias.isEmpty() ? name : alias + u'.' + name;
}

// Collects each entity whose parent chain reaches `entity`, itself included. A chain that meets
// `excluding` stops there, so the excluded entity and its descendants are left out. Suppose
// CashFlowTransaction is 5 and SmartCashFlowTransaction is 6 with parent 5: then family of the
// first, excluding the second, is [5]. An unknown name gives an empty list, and the result is
// sorted ascending.
QList<std::int64_t> QuickenStoreReader::family(const QString& entity, const QString& excluding) const
{
    QList<std::int64_t> members;
    const auto base = m_entityIDs.constFind(entity);
    if (base == m_entityIDs.constEnd()) {
        return members;
    }
    // 0 is never an entity number, so it stands for "nothing excluded".
    const std::int64_t excluded = excluding.isEmpty() ? 0 : m_entityIDs.value(excluding, 0);
    QSet<std::int64_t> seen;
    for (const std::int64_t candidate : m_entityIDs) {
        if (candidate == 0 || (excluded != 0 && candidate == excluded) || seen.contains(candidate)) {
            continue;
        }
        seen.insert(candidate);
        std::int64_t current = candidate;
        for (int step = 0; step <= maximumEntityDepth; ++step) {
            if (current == *base) {
                members.append(candidate);
                break;
            }
            const auto parent = m_superOf.constFind(current);
            if (step == maximumEntityDepth || parent == m_superOf.constEnd() || *parent == 0
                || (excluded != 0 && *parent == excluded)) {
                break;
            }
            current = *parent;
        }
    }
    std::sort(members.begin(), members.end());
    return members;
}

// For {3, 7} this gives "(3,7)"; an empty list gives "(-1)" rather than empty parentheses.
QString QuickenStoreReader::inList(const QList<std::int64_t>& entities)
{
    if (entities.isEmpty()) {
        return QStringLiteral("(-1)");
    }
    QStringList numbers;
    for (const std::int64_t entity : entities) {
        numbers.append(QString::number(entity));
    }
    return u'(' + numbers.join(u',') + u')';
}

// When both columns exist, COALESCE takes the entered date and falls back to the posted date; with
// neither, the date is NULL and storeDate rejects every row.
QString QuickenStoreReader::dateExpression()
{
    QStringList present;
    for (const QString& name : {QStringLiteral("ZENTEREDDATE"), QStringLiteral("ZPOSTEDDATE")}) {
        if (m_db.columns(QStringLiteral("ZTRANSACTION")).contains(name)) {
            present.append(name);
        }
    }
    if (present.isEmpty()) {
        return QStringLiteral("NULL");
    }
    if (present.size() == 1) {
        return present.front();
    }
    return QStringLiteral("COALESCE(") + present.join(QStringLiteral(", ")) + u')';
}

// The placeholder account is used only where ZACCOUNT is NULL.
QString QuickenStoreReader::accountExpression()
{
    return m_db.columns(QStringLiteral("ZTRANSACTION")).contains(QStringLiteral("ZPLACEHOLDERACCOUNT"))
        ? QStringLiteral("COALESCE(ZACCOUNT, ZPLACEHOLDERACCOUNT)")
        : QStringLiteral("ZACCOUNT");
}

QuickenImport QuickenStoreReader::read()
{
    const QString account = QStringLiteral("ZACCOUNT");
    const QString transactionTable = QStringLiteral("ZTRANSACTION");
    // Both entities are required, and the check runs before anything is read.
    if (!m_db.tableExists(transactionTable) || m_entityIDs.isEmpty() || !m_entityIDs.contains(QStringLiteral("Account"))
        || !m_entityIDs.contains(QStringLiteral("CashFlowTransaction"))) {
        throw QuickenImportError::unsupportedVersion();
    }
    QuickenImport result;
    QuickenImport::Summary& summary = result.summary;
    // A qualifies each column with the alias "a" of the account table in the joined query; C
    // leaves names bare.
    const auto A = [this, &account](
                       const char* name) { return column(account, QString::fromLatin1(name), QStringLiteral("a")); };
    const auto C = [this](const QString& table, const char* name) { return column(table, QString::fromLatin1(name)); };

    // 1. Accounts, with their type's name (and its parent type's) where the store keeps types
    // in a table of their own.
    QString typeText = A("ZTYPENAME");
    QString joins;
    const QString typeTable = QStringLiteral("ZACCOUNTTYPE");
    // With a type table, the type text is the type's name, a space, and the parent type's name,
    // each empty when missing; otherwise it is ZTYPENAME as stored.
    if (m_db.tableExists(typeTable) && m_db.columns(account).contains(QStringLiteral("ZTYPE"))) {
        const bool hasParent = m_db.columns(typeTable).contains(QStringLiteral("ZPARENT"));
        typeText = QStringLiteral("COALESCE(at.ZNAME, '') || ' ' || ")
            + (hasParent ? QStringLiteral("COALESCE(pt.ZNAME, '')") : QStringLiteral("''"));
        joins = QStringLiteral("LEFT JOIN ZACCOUNTTYPE at ON at.Z_PK = a.ZTYPE");
        if (hasParent) {
            joins += QStringLiteral(" LEFT JOIN ZACCOUNTTYPE pt ON pt.Z_PK = at.ZPARENT");
        }
    }
    std::map<std::int64_t, QuickenRawAccount> accounts;
    m_db.query(QStringLiteral("SELECT a.Z_PK, a.ZNAME, ") + typeText + QStringLiteral(", ") + A("ZCLOSED")
            + QStringLiteral(", ") + A("ZACTIVE") + QStringLiteral(", ") + A("ZCREDITLIMIT") + QStringLiteral(", ")
            + A("ZINTERESTRATE") + QStringLiteral(", ") + A("ZNOTES") + QStringLiteral(", ") + A("ZCURRENCY")
            + QStringLiteral(", ") + A("ZGUID") + QStringLiteral("\nFROM ZACCOUNT a ") + joins,
        [&accounts, &summary](const SQLiteReader::Row& row) {
            // A name that is blank after trimming becomes "Quicken Account " followed by the row
            // key.
            if (row.isNull(0)) {
                return;
            }
            const std::int64_t key = row.int64(0);
            QuickenRawAccount raw;
            int& shortened = summary.shortenedTexts;
            raw.name = Text::trimmed(textOrEmpty(row, 1, shortened));
            if (raw.name.isEmpty()) {
                raw.name = QStringLiteral("Quicken Account ") + QString::number(key);
            }
            raw.typeName = textOrEmpty(row, 2, shortened);
            // ZACTIVE closes the account only when it is exactly 0; NULL, including a missing
            // column, leaves the account open.
            raw.closed = row.optionalInt64(3).value_or(0) != 0 || row.optionalInt64(4) == 0;
            // A credit limit or rate that isn't positive is dropped. One shared flag means an
            // account with both figures refused is counted once.
            const auto positive
                = [](std::optional<Decimal> value) { return value && *value > 0 ? value : std::nullopt; };
            // The account stays; a figure it can't keep is left out and counted.
            bool refused = false;
            raw.creditLimit = positive(storable(row, 5, refused));
            raw.interest = positive(storable(row, 6, refused));
            summary.skippedOutOfRange += refused ? 1 : 0;
            raw.notes = textOrEmpty(row, 7, shortened);
            raw.currency = nonEmptyText(row, 8, shortened);
            // The GUID is read without the length bound and isn't counted as shortened.
            raw.guid = row.text(9);
            accounts[key] = std::move(raw);
        });

    // 2. Positions: which account holds which security.
    QHash<std::int64_t, std::pair<std::int64_t, std::int64_t>> positions;
    QSet<std::int64_t> investmentAccounts;
    if (m_db.tableExists(QStringLiteral("ZPOSITION"))) {
        // Each position maps to an (account, security) pair. Any account holding a position counts
        // as an investment account when its type is chosen.
        m_db.query("SELECT Z_PK, ZACCOUNT, ZSECURITY FROM ZPOSITION", [&](const SQLiteReader::Row& row) {
            if (row.isNull(0) || row.isNull(1) || row.isNull(2)) {
                return;
            }
            positions.insert(row.int64(0), {row.int64(1), row.int64(2)});
            investmentAccounts.insert(row.int64(1));
        });
    }

    // 3. Categories.
    QuickenCategoryBuilder categories;
    const QString tagTable = QStringLiteral("ZTAG");
    if (m_db.tableExists(tagTable)) {
        const QSet<QString>& tagColumns = m_db.columns(tagTable);
        const auto slot = [&tagColumns](const char* name) {
            return tagColumns.contains(QString::fromLatin1(name)) ? QString::fromLatin1(name) : QStringLiteral("NULL");
        };
        // Only tags of the CategoryTag entity and its descendants are read.
        m_db.query(QStringLiteral("SELECT Z_PK, ZNAME, ") + slot("ZPARENTCATEGORY") + QStringLiteral(", ")
                + slot("ZTAXRELATED") + QStringLiteral(", ") + slot("ZTYPE") + QStringLiteral(", ")
                + C(tagTable, "ZINTERNALNAME") + QStringLiteral("\nFROM ZTAG WHERE Z_ENT IN ")
                + inList(family(QStringLiteral("CategoryTag"))),
            [&categories, &summary](const SQLiteReader::Row& row) {
                const std::optional<QString> name = boundedText(row, 1, summary.shortenedTexts);
                if (row.isNull(0) || !name) {
                    return;
                }
                QuickenRawCategory tag;
                tag.name = Text::trimmed(*name);
                if (tag.name.isEmpty()) {
                    return;
                }
                tag.parent = row.optionalInt64(2);
                tag.tax = row.optionalInt64(3).value_or(0) != 0;
                tag.type = row.optionalInt64(4);
                tag.internalName = textOrEmpty(row, 5, summary.shortenedTexts);
                categories.addTag(row.int64(0), std::move(tag));
            });
    }
    // Runs after every tag is added and before the entry lines, because step 5 asks isPlaceholder
    // for each line's category.
    categories.settlePlaceholders();

    // 4. Payees.
    QHash<std::int64_t, QString> payees;
    if (m_db.tableExists(QStringLiteral("ZUSERPAYEE"))) {
        m_db.query("SELECT Z_PK, ZNAME FROM ZUSERPAYEE", [&payees, &summary](const SQLiteReader::Row& row) {
            const std::optional<QString> name = boundedText(row, 1, summary.shortenedTexts);
            if (!row.isNull(0) && name) {
                payees.insert(row.int64(0), *name);
            }
        });
    }

    // 5. The lines of the cash-flow transactions, in sequence order.
    QHash<std::int64_t, QList<QuickenRawEntry>> entries;
    QHash<QString, std::int64_t> entryParents;
    // Transactions with a line whose amount the library file couldn't hold: skipped whole.
    QSet<std::int64_t> refusedParents;
    const QString entryTable = QStringLiteral("ZCASHFLOWTRANSACTIONENTRY");
    if (m_db.tableExists(entryTable)) {
        const QString sequence = C(entryTable, "ZSEQUENCENUMBER");
        // Ordering by parent and then sequence keeps each transaction's lines in sequence order;
        // without a sequence column it orders by parent alone.
        m_db.query(QStringLiteral("SELECT ZPARENT, ZAMOUNT, ") + C(entryTable, "ZCATEGORYTAG") + QStringLiteral(", ")
                + C(entryTable, "ZNOTE") + QStringLiteral(", ") + C(entryTable, "ZTRANSFER") + QStringLiteral(", ")
                + C(entryTable, "ZGUID") + QStringLiteral(", ") + sequence + QStringLiteral("\nFROM ") + entryTable
                + QStringLiteral(" ORDER BY ZPARENT, ") + sequence,
            [&](const SQLiteReader::Row& row) {
                if (row.isNull(0)) {
                    return;
                }
                const std::int64_t parent = row.int64(0);
                QuickenRawEntry entry;
                bool refused = false;
                // A NULL amount becomes a default Decimal. A refused amount marks the whole
                // transaction and keeps this line out.
                entry.amount = rounded(row, 1, 2, refused).value_or(Decimal());
                if (refused) {
                    refusedParents.insert(parent);
                    return;
                }
                entry.category = row.optionalInt64(2);
                if (entry.category && categories.isPlaceholder(*entry.category)) {
                    entry.category.reset();
                }
                entry.note = textOrEmpty(row, 3, summary.shortenedTexts);
                entry.transfer = nonEmptyText(row, 4, summary.shortenedTexts);
                // Each entry GUID maps to its transaction's key, and the transaction builder
                // receives this map alongside the transfer texts.
                entry.guid = row.text(5);
                if (entry.guid) {
                    entryParents.insert(*entry.guid, parent);
                }
                entries[parent].append(std::move(entry));
            });
        // Lines appended before a later line was refused are removed here, and step 7 skips those
        // transactions through `refusedParents`.
        for (const std::int64_t parent : std::as_const(refusedParents)) {
            entries.remove(parent);
        }
    }

    // 6. Scheduled transactions are counted, never imported.
    m_db.query(QStringLiteral("SELECT COUNT(*) FROM ZTRANSACTION WHERE Z_ENT IN ")
            + inList(family(QStringLiteral("SmartCashFlowTransaction"))),
        [&summary](const SQLiteReader::Row& row) {
            // Only the count goes into the summary; no scheduled row is read.
            summary.skippedScheduled = static_cast<int>(row.optionalInt64(0).value_or(0));
        });

    // 7. The cash-flow transactions.
    std::vector<QuickenRawTxn> transactions;
    m_db.query(QStringLiteral("SELECT Z_PK, ") + accountExpression() + QStringLiteral(", ") + dateExpression()
            + QStringLiteral(", ZAMOUNT, ") + C(transactionTable, "ZUSERPAYEE") + QStringLiteral(", ")
            + C(transactionTable, "ZNOTE") + QStringLiteral(", ") + C(transactionTable, "ZCHECKNUMBER")
            + QStringLiteral(",\n       ") + C(transactionTable, "ZRECONCILESTATUS") + QStringLiteral(", ")
            + C(transactionTable, "ZTARGETACCOUNT") + QStringLiteral(", ") + C(transactionTable, "ZGUID")
            + QStringLiteral("\nFROM ZTRANSACTION WHERE Z_ENT IN ")
            + inList(family(QStringLiteral("CashFlowTransaction"), QStringLiteral("SmartCashFlowTransaction"))),
        [&](const SQLiteReader::Row& row) {
            // A row with no key, an unknown account or an unusable date is counted as invalid.
            const std::optional<std::int64_t> accountKey = row.optionalInt64(1);
            const std::optional<Instant> date = storeDate(row, 2);
            if (row.isNull(0) || !accountKey || !accounts.contains(*accountKey) || !date) {
                ++summary.skippedInvalid;
                return;
            }
            QuickenRawTxn raw;
            raw.pk = row.int64(0);
            // The flag starts set for a transaction with a refused line, so that transaction is
            // counted once as out of range whatever its own amount is.
            bool refused = refusedParents.contains(raw.pk);
            raw.amount = rounded(row, 3, 2, refused);
            if (refused) {
                ++summary.skippedOutOfRange;
                return;
            }
            raw.account = *accountKey;
            raw.date = *date;
            if (const auto payee = row.optionalInt64(4)) {
                // An unknown payee key gives an empty payee.
                raw.payee = payees.value(*payee);
            }
            int& shortened = summary.shortenedTexts;
            raw.note = textOrEmpty(row, 5, shortened);
            raw.check = textOrEmpty(row, 6, shortened);
            raw.status = row.optionalInt64(7).value_or(0);
            raw.target = row.optionalInt64(8);
            transactions.push_back(std::move(raw));
        });

    // Categories that entries use, and the kinds their trees take from it.
    for (const QList<QuickenRawEntry>& lines : std::as_const(entries)) {
        for (const QuickenRawEntry& entry : lines) {
            if (entry.category) {
                categories.addUsage(*entry.category, entry.amount);
            }
        }
    }
    result.categories = categories.build();

    // Accounts open on their first entry's date.
    QHash<std::int64_t, Instant> firstDates;
    // Keeps each account's earliest transaction date; an account without transactions opens at the
    // reference instant (see below).
    for (const QuickenRawTxn& raw : transactions) {
        const auto first = firstDates.find(raw.account);
        if (first == firstDates.end()) {
            firstDates.insert(raw.account, raw.date);
        } else if (raw.date < *first) {
            *first = raw.date;
        }
    }
    QHash<std::int64_t, QUuid> accountIDs;
    // Currency codes in the order first met, with how many accounts use each.
    QList<std::pair<QString, int>> currencies;
    // std::map visits account keys in ascending order, which fixes both the account order and the
    // first-met order of currencies. Each read gives every account a new UUID.
    for (const auto& [key, raw] : accounts) {
        const QUuid id = QUuid::createUuid();
        accountIDs.insert(key, id);
        if (raw.currency) {
            // Codes are upper-cased, so "usd" and "USD" count as one.
            const QString code = raw.currency->toUpper();
            auto counted = std::find_if(
                currencies.begin(), currencies.end(), [&code](const auto& c) { return c.first == code; });
            if (counted == currencies.end()) {
                currencies.append({code, 1});
            } else {
                ++counted->second;
            }
        }
        Account built;
        built.id = id;
        built.name = raw.name;
        built.type = QuickenTypeMapping::accountType(raw.typeName, raw.name, investmentAccounts.contains(key));
        built.openingDate = firstDates.value(key, Instant::fromSeconds(referenceDate));
        built.isClosed = raw.closed;
        built.creditLimit = raw.creditLimit;
        built.interestRate = raw.interest;
        built.notes = raw.notes;
        result.accounts.append(std::move(built));
    }
    // The stable sort orders by use, most first, and keeps first-met order on ties. EUR×2, USD×3
    // and GBP×1, met in that order, give USD as the currency and EUR and GBP as other currencies.
    std::stable_sort(
        currencies.begin(), currencies.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (!currencies.isEmpty()) {
        result.currencyCode = currencies.front().first;
        for (qsizetype i = 1; i < currencies.size(); ++i) {
            summary.otherCurrencies.append(currencies[i].first);
        }
    }

    // Needs the account ids and built categories from above; it appends to `result`.
    QuickenTransactionBuilder::build(
        QuickenTransactionBuilder::Input {transactions, entries, entryParents, accounts, accountIDs, categories},
        result);

    // 8. Closing prices.
    const QString securityTable = QStringLiteral("ZSECURITY");
    const bool hasSecurities = m_db.tableExists(securityTable);
    QHash<std::int64_t, QList<PricePoint>> histories;
    if (hasSecurities && m_db.tableExists(QStringLiteral("ZSECURITYQUOTE"))) {
        // Only positive closing prices are selected. A refused price is counted even when its row
        // lacks a security or date.
        m_db.query("SELECT ZSECURITY, ZQUOTEDATE, ZCLOSINGPRICE FROM ZSECURITYQUOTE WHERE ZCLOSINGPRICE > 0",
            [&histories, &summary](const SQLiteReader::Row& row) {
                const std::optional<Instant> date = storeDate(row, 1);
                bool refused = false;
                const std::optional<Decimal> price = rounded(row, 2, 4, refused);
                if (refused) {
                    ++summary.skippedOutOfRange;
                    return;
                }
                if (row.isNull(0) || !date || !price) {
                    return;
                }
                histories[row.int64(0)].append(PricePoint {*date, *price});
            });
    }

    // 9. Securities.
    QHash<std::int64_t, QUuid> securityIDs;
    if (hasSecurities) {
        // The current price is the last point of the sorted history, or else ZLATESTCLOSINGPRICE,
        // or else a default Decimal. A refused latest price is counted only when there is no
        // history, because only then would it have been used.
        m_db.query(QStringLiteral("SELECT Z_PK, ZNAME, ") + C(securityTable, "ZTICKER") + QStringLiteral(", ")
                + C(securityTable, "ZLATESTCLOSINGPRICE") + QStringLiteral(" FROM ZSECURITY"),
            [&](const SQLiteReader::Row& row) {
                if (row.isNull(0)) {
                    return;
                }
                const std::int64_t key = row.int64(0);
                Security security;
                security.id = QUuid::createUuid();
                int& shortened = summary.shortenedTexts;
                security.name
                    = nonEmptyText(row, 1, shortened).value_or(QStringLiteral("Security ") + QString::number(key));
                security.priceHistory = histories.value(key);
                std::stable_sort(security.priceHistory.begin(), security.priceHistory.end(),
                    [](const PricePoint& a, const PricePoint& b) { return a.date < b.date; });
                bool refused = false;
                const std::optional<Decimal> latest = rounded(row, 3, 4, refused);
                summary.skippedOutOfRange += refused && security.priceHistory.isEmpty() ? 1 : 0;
                security.price
                    = security.priceHistory.isEmpty() ? latest.value_or(Decimal()) : security.priceHistory.back().price;
                const std::optional<QString> ticker = nonEmptyText(row, 2, shortened);
                // Without a ticker, the symbol is the first six characters of the name,
                // upper-cased: "Vanguard Total" gives "VANGUA".
                security.symbol = ticker ? ticker->toUpper() : leadingCharacters(security.name, 6).toUpper();
                security.kind = QuickenTypeMapping::securityKind(security.name);
                securityIDs.insert(key, security.id);
                result.securities.append(std::move(security));
            });
    }

    // 10. Investment transactions.
    const QList<std::int64_t> investmentEntities = family(QStringLiteral("InvestmentTransaction"));
    // Stores without the InvestmentTransaction entity skip this step.
    if (!investmentEntities.isEmpty()) {
        const QString T = transactionTable;
        m_db.query(QStringLiteral("SELECT ") + accountExpression() + QStringLiteral(", ") + dateExpression()
                + QStringLiteral(", ZAMOUNT, ") + C(T, "ZUNITS") + QStringLiteral(", ") + C(T, "ZCOMMISSION")
                + QStringLiteral(", ") + C(T, "ZPOSITION") + QStringLiteral(",\n       ") + C(T, "ZNOTE")
                + QStringLiteral(", Z_PK, ") + C(T, "ZUSERPAYEE") + QStringLiteral(", ") + C(T, "ZRECONCILESTATUS")
                + QStringLiteral("\nFROM ZTRANSACTION WHERE Z_ENT IN ") + inList(investmentEntities),
            [&](const SQLiteReader::Row& row) {
                const std::optional<std::int64_t> accountKey = row.optionalInt64(0);
                const std::optional<Instant> date = storeDate(row, 1);
                if (!accountKey || !accountIDs.contains(*accountKey) || !date) {
                    ++summary.skippedInvalid;
                    return;
                }
                const QUuid accountID = accountIDs.value(*accountKey);
                // One flag across the three columns: any refused value drops the row. The
                // commission is taken as a magnitude, so it is never negative.
                bool refused = false;
                const Decimal amount = rounded(row, 2, 2, refused).value_or(Decimal());
                const Decimal units = rounded(row, 3, 6, refused).value_or(Decimal());
                const Decimal commission = rounded(row, 4, 2, refused).value_or(Decimal()).magnitude();
                if (refused) {
                    ++summary.skippedOutOfRange;
                    return;
                }
                const QString note = textOrEmpty(row, 6, summary.shortenedTexts);
                std::optional<QUuid> securityID;
                // The security is found through the position's security key; an unknown position
                // or security leaves it absent.
                if (const auto position = row.optionalInt64(5); position && positions.contains(*position)) {
                    const std::int64_t security = positions.value(*position).second;
                    if (securityIDs.contains(security)) {
                        securityID = securityIDs.value(security);
                    }
                }
                Transaction cash;
                cash.id = QUuid::createUuid();
                cash.accountID = accountID;
                cash.date = *date;
                cash.amount = amount;
                cash.memo = note;
                // Without a security the row becomes a plain cash transaction. Its category comes
                // from an entry list of exactly one line with a category, and it is counted in the
                // summary with its date.
                if (!securityID) {
                    const std::optional<std::int64_t> payee = row.optionalInt64(8);
                    cash.payee = payee && payees.contains(*payee) ? payees.value(*payee)
                                                                  : QStringLiteral("Investment Activity");
                    if (const auto key = row.optionalInt64(7)) {
                        const QList<QuickenRawEntry> lines = entries.value(*key);
                        if (lines.size() == 1 && lines.front().category) {
                            cash.categoryID = categories.categoryID(*lines.front().category);
                        }
                    }
                    cash.cleared = QuickenTypeMapping::clearedState(row.optionalInt64(9).value_or(0));
                    result.transactions.append(std::move(cash));
                    ++summary.transactions;
                    summary.include(*date);
                    return;
                }
                // With a security, investmentAction chooses the entry. When it gives none, a
                // nonzero amount is kept as a cleared cash transaction and a zero amount is
                // dropped.
                if (auto entry = QuickenTypeMapping::investmentAction(
                        accountID, securityID, *date, amount, units, commission, note)) {
                    result.investmentTransactions.append(std::move(*entry));
                } else if (!amount.isZero()) {
                    cash.payee = QStringLiteral("Investment Activity");
                    cash.cleared = ClearedState::cleared;
                    result.transactions.append(std::move(cash));
                }
            });
    }
    // Counted only after every investment entry is appended.
    summary.investmentTransactions = static_cast<int>(result.investmentTransactions.size());
    // Runs last, so a total that overflows refuses the whole import even though each value fit on
    // its own.
    checkStorable(result);
    return result;
}

} // namespace tobaru
