/*
 * Writes a large Quicken-style package once per process. It is a SQLite file created from the
 * fixture schema and filled inside one transaction with seeded random accounts, categories,
 * payees, cash rows, transfer pairs, securities, quotes and investment rows. Insert wraps one
 * prepared statement that is reused row after row. One benchmark times reading the package into an
 * import. The other reads it once untimed and times merging that import into a fresh copy of the
 * generated library.
 */
#include "io/QuickenDataImporter.h"
#include "io/QuickenImportMerge.h"
#include "support/LibraryGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

using namespace tobaru;

namespace
{

constexpr int accounts = 12;
constexpr int categories = 60;
constexpr int transactions = 200'000;
constexpr int securities = 20;
constexpr int investmentRows = 5'000;
// 25 years of dates, in seconds from 2001-01-01.
constexpr double firstDate = 0;
// 25 × 365 × 86,400 = 788,400,000 seconds; leap days are not counted.
constexpr double dateSpan = 25.0 * 365 * 86'400;

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// A prepared insert, run once per row with its values bound by position.
class Insert
{
public:
    Insert(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    ~Insert() { sqlite3_finalize(m_statement); }
    Insert& integer(int column, sqlite3_int64 value)
    {
        sqlite3_bind_int64(m_statement, column, value);
        return *this;
    }
    Insert& real(int column, double value)
    {
        sqlite3_bind_double(m_statement, column, value);
        return *this;
    }
    Insert& text(int column, const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, since callers pass temporaries from
        // numbered() and cents() that die before run().
        sqlite3_bind_text(m_statement, column, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& null(int column)
    {
        sqlite3_bind_null(m_statement, column);
        return *this;
    }
    void run()
    {
        sqlite3_step(m_statement);
        // Reset and cleared after every row, so the next row starts with every parameter NULL;
        // columns a row leaves unbound, such as 9 to 12 on plain cash rows, are stored as NULL.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// "Fund 3" and the like, appended: at -O3 gcc 12 warns falsely (-Wstringop-overflow) on a
// literal + std::string.
std::string numbered(const char* prefix, std::int64_t number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Formatted in one step: gcc 12 warns falsely (-Wrestrict) on a chain of std::string additions here.
std::string cents(std::int64_t value)
{
    // Whole cents to a decimal string: -12345 gives magnitude 12345 and "-123.45"; 5 gives "0.05".
    const long long magnitude = value < 0 ? -value : value;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    return text;
}

// Decades of one household's data: 200,000 cash-flow entries over 25 years in 12 accounts, a
// tenth of them transfer pairs, one in twenty split, with 20 securities, monthly quotes and
// 5,000 investment rows.
class LargePackage
{
public:
    LargePackage()
    {
        QDir().mkpath(path());
        QDir().mkpath(temporaryRoot());
        const QByteArray file = QFile::encodeName(path() + QStringLiteral("/Data/store.sqlite"));
        QDir().mkpath(path() + QStringLiteral("/Data"));
        QFile schema(QStringLiteral(TOBARU_BENCH_FIXTURES_DIR "/quicken/store.sql"));
        if (!schema.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("store.sql missing");
        }
        sqlite3* db = nullptr;
        sqlite3_open(file.constData(), &db);
        // Syncing off and the journal in memory speed up the build of a file that lives only in a
        // temporary directory.
        exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;");
        exec(db, schema.readAll().constData());
        exec(db, "BEGIN");
        // Fixed seed, so the package is the same every run.
        std::mt19937_64 random(20261213);
        {
            Insert account(db,
                "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZTYPENAME, ZCURRENCY, ZGUID) "
                "VALUES (?, 1, ?, ?, 'CAD', ?)");
            // Accounts 1 and 2 are brokerage accounts; a cash row's source account is drawn from 3
            // to 12 (see the distribution below), while investment rows use only 1 and 2.
            for (int a = 1; a <= accounts; ++a) {
                account.integer(1, a)
                    .text(2, numbered("Account ", a))
                    .text(3, a <= 2 ? "BROKERAGE" : "CHECKING")
                    .text(4, numbered("acct-", a))
                    .run();
            }
            Insert tag(db, "INSERT INTO ZTAG (Z_PK, Z_ENT, ZNAME, ZPARENTCATEGORY, ZTYPE) VALUES (?, 8, ?, ?, ?)");
            for (int c = 1; c <= categories; ++c) {
                tag.integer(1, c).text(2, numbered("Category ", c));
                (c > 10 ? tag.integer(3, (c % 10) + 1) : tag.null(3)).integer(4, c % 7 == 0 ? 2 : 1).run();
            }
            // Positional values: relies on ZUSERPAYEE having exactly these two columns in this
            // order in the schema.
            Insert payee(db, "INSERT INTO ZUSERPAYEE VALUES (?, ?)");
            for (int p = 1; p <= 2'000; ++p) {
                payee.integer(1, p).text(2, numbered("Payee ", p)).run();
            }
        }
        Insert row(db,
            "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT, ZUSERPAYEE, ZNOTE, "
            "ZRECONCILESTATUS, ZTARGETACCOUNT, ZUNITS, ZCOMMISSION, ZPOSITION) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert line(db,
            "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT, ZCATEGORYTAG, ZNOTE, "
            "ZSEQUENCENUMBER) VALUES (?, ?, ?, ?, ?)");
        std::uniform_int_distribution<int> account(3, accounts);
        // In cents: -500.00 to 200.00.
        std::uniform_int_distribution<std::int64_t> amount(-50'000, 20'000);
        std::uniform_real_distribution<double> when(firstDate, firstDate + dateSpan);
        int key = 1;
        while (key <= transactions) {
            const int from = account(random);
            const double date = when(random);
            const std::int64_t value = amount(random);
            // Every key that is a multiple of 10 starts a transfer pair that takes two keys: 10
            // and 11 are a pair, 12 to 19 are plain rows, and 20 and 21 are the next pair.
            if (key % 10 == 0) {
                int to = account(random);
                // A target equal to the source moves to the next account, wrapping: 5 becomes 6,
                // 12 becomes 1.
                to = to == from ? (to % accounts) + 1 : to;
                for (const auto& [own, other, signedValue] :
                    {std::tuple {from, to, -std::abs(value)}, std::tuple {to, from, std::abs(value)}}) {
                    // Each leg is dated 0 to 2 days after the shared date by its own key: key 10
                    // gets +1 day, key 11 gets +2.
                    row.integer(1, key).integer(2, 10).integer(3, own).real(4, date + (key % 3) * 86'400.0);
                    // Outflow on the source leg, inflow on the target; column 9 names the other
                    // leg's account.
                    row.text(5, cents(signedValue)).null(6).null(7).integer(8, 2).integer(9, other).run();
                    ++key;
                }
                continue;
            }
            row.integer(1, key).integer(2, 10).integer(3, from).real(4, date).text(5, cents(value));
            row.integer(6, 1 + key % 2'000).text(7, "memo").integer(8, key % 3).run();
            const int parts = key % 20 == 0 ? 2 : 1;
            for (int part = 0; part < parts; ++part) {
                const std::int64_t share = parts == 1 ? value : (part == 0 ? value / 2 : value - value / 2);
                // The category cycles over all 60 by key.
                line.integer(1, key).text(2, cents(share)).integer(3, 1 + (key + part) % categories);
                line.text(4, "line").integer(5, part).run();
            }
            ++key;
        }
        {
            Insert security(db, "INSERT INTO ZSECURITY VALUES (?, ?, ?, '10')");
            Insert quote(db, "INSERT INTO ZSECURITYQUOTE (ZSECURITY, ZQUOTEDATE, ZCLOSINGPRICE) VALUES (?, ?, ?)");
            Insert position(db, "INSERT INTO ZPOSITION VALUES (?, ?, ?)");
            for (int s = 1; s <= securities; ++s) {
                security.integer(1, s).text(2, numbered("Fund ", s)).text(3, numbered("F", s)).run();
                position.integer(1, s).integer(2, 1 + s % 2).integer(3, s).run();
                for (int month = 0; month < 300; ++month) {
                    // 300 quotes 30 days apart per security, priced 10 to 59 and repeating every
                    // 50 months.
                    quote.integer(1, s).real(2, month * 30.0 * 86'400).text(3, std::to_string(10 + month % 50)).run();
                }
            }
            for (int i = 0; i < investmentRows; ++i) {
                // Investment rows take keys after the last cash row and alternate between the two
                // brokerage accounts; column 12 points at securities 1 to 20 in turn.
                row.integer(1, key++).integer(2, 6).integer(3, 1 + i % 2).real(4, when(random));
                row.text(5, i % 4 == 0 ? "12.34" : "-1005.00").null(6).null(7).null(8).null(9);
                // Every fourth row has amount 12.34 and 0 units; the rest have -1005.00 and 10
                // units, each with commission 5.
                row.text(10, i % 4 == 0 ? "0" : "10").text(11, "5").integer(12, 1 + i % securities).run();
            }
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("Large.quickendata")); }
    QString temporaryRoot() const { return m_dir.filePath(QStringLiteral("tmp")); }

private:
    QTemporaryDir m_dir;
};

const LargePackage& largePackage()
{
    // Built on first use and shared by both benchmarks; its temporary directory goes when the
    // program exits.
    static const LargePackage package;
    return package;
}

void BM_ReadLargeQuickenPackage(benchmark::State& state)
{
    const LargePackage& package = largePackage();
    for (auto _ : state) {
        const QuickenImport result = QuickenDataImporter::read(package.path(), package.temporaryRoot());
        benchmark::DoNotOptimize(result.transactions.size());
        state.counters["transactions"] = static_cast<double>(result.transactions.size());
        state.counters["linked"] = result.summary.linkedTransfers;
    }
}
BENCHMARK(BM_ReadLargeQuickenPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MergeLargeImportIntoLargeLibrary(benchmark::State& state)
{
    // Read once before the loop, so only the merge is timed; the generated library is also built
    // only once.
    const QuickenImport imported = QuickenDataImporter::read(largePackage().path(), largePackage().temporaryRoot());
    static const Library library = LibraryGenerator::generate();
    const Calendar calendar("America/Toronto");
    for (auto _ : state) {
        // A fresh copy each iteration, so every merge starts from the unmerged library; the copy
        // is part of the timed work.
        Library merged = library;
        QuickenImportMerge::apply(merged, imported, false, Instant::fromSeconds(1'780'000'000), calendar);
        benchmark::DoNotOptimize(merged.transactions.size());
    }
}
BENCHMARK(BM_MergeLargeImportIntoLargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
