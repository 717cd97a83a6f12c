/*
 * Tests SQLiteReader's connections in immutable and private-copy modes. Each open must apply the
 * same restrictive settings and reject writes. Views and indexes in the file must not be listed or
 * read as tables. Column lookups must be cached and never run a name as SQL. Values must convert
 * to Decimal by their stored kind, and failures must surface as QuickenImportError carrying
 * SQLite's message.
 */
#include "io/SQLiteReader.h"

#include "QuickenPackageFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tobaru;
using namespace tobaru::testing;

namespace
{

// Passing -1 to sqlite3_db_config asks for the current value of the option without changing it.
int setting(sqlite3* db, int option)
{
    int value = -1;
    sqlite3_db_config(db, option, -1, &value);
    return value;
}

// Collects column 0 of every result row as text, with "NULL" standing for a null value.
std::vector<QString> texts(const SQLiteReader& db, const char* statement)
{
    std::vector<QString> values;
    db.query(statement, [&values](const SQLiteReader::Row& row) { values.push_back(row.text(0).value_or("NULL")); });
    return values;
}

} // namespace

TEST(SQLiteReaderTest, EveryConnectionRunsWithTheDefensiveSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    runSql(path, "CREATE TABLE t (a); INSERT INTO t VALUES (1);");
    // Both access modes must apply the same settings.
    for (const auto access : {SQLiteReader::Access::immutable, SQLiteReader::Access::privateCopy}) {
        const SQLiteReader db(path, access);
        EXPECT_EQ(setting(db.handle(), SQLITE_DBCONFIG_DEFENSIVE), 1);
        EXPECT_EQ(setting(db.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
        EXPECT_EQ(setting(db.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER), 0);
        EXPECT_EQ(setting(db.handle(), SQLITE_DBCONFIG_ENABLE_VIEW), 0);
        EXPECT_EQ(setting(db.handle(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
        EXPECT_EQ(texts(db, "PRAGMA mmap_size"), std::vector<QString>({"0"}));
        EXPECT_EQ(texts(db, "PRAGMA cell_size_check"), std::vector<QString>({"1"}));
        EXPECT_EQ(texts(db, "PRAGMA query_only"), std::vector<QString>({"1"}));
        // Query-only: not even the private copy can be changed.
        EXPECT_THROW(db.query("DELETE FROM t", [](const SQLiteReader::Row&) {}), QuickenImportError);
    }
}

TEST(SQLiteReaderTest, ViewsAndTriggersOfTheFileNeverRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    // The view takes ZACCOUNT, a table name the importer's stores use, and the index another
    // Z-prefixed name; tableExists must report only real tables.
    runSql(path,
        "CREATE TABLE t (a); INSERT INTO t VALUES (1);"
        "CREATE VIEW ZACCOUNT AS SELECT a FROM t;"
        "CREATE INDEX Z_PRIMARYKEY ON t (a);");
    const SQLiteReader db(path, SQLiteReader::Access::privateCopy);
    EXPECT_TRUE(db.tableExists("t"));
    EXPECT_FALSE(db.tableExists("ZACCOUNT"));
    EXPECT_FALSE(db.tableExists("Z_PRIMARYKEY"));
    try {
        // Reading through the view must fail with the unreadable case and a non-empty detail.
        db.query("SELECT * FROM ZACCOUNT", [](const SQLiteReader::Row&) {});
        ADD_FAILURE() << "a view was read";
    } catch (const QuickenImportError& error) {
        EXPECT_EQ(error.errorCase(), QuickenImportError::Case::unreadable);
        EXPECT_FALSE(error.detail().isEmpty());
    }
}

TEST(SQLiteReaderTest, ColumnsAreLookedUpOnceAndNamesAreNeverPartOfTheStatement)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    // The second column's name contains a single quote, which must come back unchanged.
    runSql(path, "CREATE TABLE t (a, \"b'c\");");
    SQLiteReader db(path, SQLiteReader::Access::privateCopy);
    EXPECT_EQ(db.columns("t"), QSet<QString>({"a", "b'c"}));
    EXPECT_EQ(db.columns("missing"), QSet<QString>());
    // A name shaped like SQL is used only as a table name and matches nothing.
    EXPECT_EQ(db.columns("t') UNION SELECT name FROM sqlite_master --"), QSet<QString>());
    // A table made later is not seen: the first answer is kept.
    runSql(path, "CREATE TABLE missing (x);");
    EXPECT_EQ(db.columns("missing"), QSet<QString>());
}

TEST(SQLiteReaderTest, ReadsColumnsAsTheirKindsAndFailuresCarrySQLitesMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db");
    runSql(path,
        "CREATE TABLE t (a, b, c, d); INSERT INTO t VALUES (NULL, 12.5, 'x 1', '0.1');"
        "INSERT INTO t VALUES (7, 9e999, 'abc', 3);");
    const SQLiteReader db(path, SQLiteReader::Access::immutable);
    std::vector<std::optional<Decimal>> decimals;
    // decimal() gives a value for integers, finite reals and text that parses as a decimal, and
    // nullopt for NULL, other text and 9e999, which SQLite stores as infinity.
    db.query("SELECT a, b, c, d FROM t ORDER BY rowid", [&decimals](const SQLiteReader::Row& row) {
        for (int column = 0; column < 4; ++column) {
            decimals.push_back(row.decimal(column));
        }
    });
    const std::vector<std::optional<Decimal>> expected = {std::nullopt, Decimal::parse("12.5"), std::nullopt,
        Decimal::parse("0.1"), Decimal(7), std::nullopt, std::nullopt, Decimal(3)};
    EXPECT_EQ(decimals, expected);

    try {
        db.query("SELECT nope FROM t", [](const SQLiteReader::Row&) {});
        ADD_FAILURE();
    } catch (const QuickenImportError& error) {
        // The detail is SQLite's own error text, unchanged.
        EXPECT_EQ(error.detail(), "no such column: nope");
    }
    try {
        SQLiteReader missing(dir.filePath("missing"), SQLiteReader::Access::privateCopy);
        ADD_FAILURE();
    } catch (const QuickenImportError& error) {
        EXPECT_EQ(error.errorCase(), QuickenImportError::Case::unreadable);
    }
    // Opening a missing file fails without creating it.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}
