/*
 * Tests how QuickenDataImporter finds the store inside a package folder, what it refuses, and
 * which errors it reports. Most tests build a package with the QuickenPackage fixture, take a
 * snapshot, read it or expect a QuickenImportError, then check that the snapshot is unchanged and
 * that nothing is left in the temporary root. The last test pins the exact wording of each error
 * and the accepted file extensions.
 */
#include "QuickenPackageFixture.h"

#include "store/StoreError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace tobaru;
using namespace tobaru::testing;
using Case = QuickenImportError::Case;

namespace
{

// One package layout: a builder for the package and either the account name to read back or the
// expected error. The loop branches on account alone, and a row without one must fail with
// noDatabase.
struct Layout {
    const char* name;
    std::function<void(QuickenPackage&)> build;
    // The account read, or the error.
    std::optional<const char*> account;
    std::optional<Case> error;
};

} // namespace

TEST(QuickenDataImporterTest, FindsTheStoreAndLeavesThePackageAndTemporaryFolderAsTheyWere)
{
    // Built from a C string, so the array holds these 15 bytes without the terminating zero; the
    // "header only" row appends that zero.
    const QByteArray fake("SQLite format 3");
    // The rows show that a store three folders down is found and one four folders down is not.
    // They also show that hidden names are skipped, that a store lacking Z_PRIMARYKEY does not
    // qualify, and that links leading out of the package are not followed.
    const Layout layouts[] = {
        {"store one level down", [](QuickenPackage& p) { p.addStore("data", oneAccount("Top")); }, "Top", {}},
        {"store three levels down", [](QuickenPackage& p) { p.addStore("a/b/data", oneAccount("Deep")); }, "Deep", {}},
        {"store four levels down", [](QuickenPackage& p) { p.addStore("a/b/c/data", oneAccount()); }, {},
            Case::noDatabase},
        {"hidden store", [](QuickenPackage& p) { p.addStore(".data", oneAccount()); }, {}, Case::noDatabase},
        {"store in a hidden folder", [](QuickenPackage& p) { p.addStore(".cache/data", oneAccount()); }, {},
            Case::noDatabase},
        {"15-byte header without its zero byte", [&fake](QuickenPackage& p) { p.addFile("data", fake); }, {},
            Case::noDatabase},
        {"header only", [&fake](QuickenPackage& p) { p.addFile("data", fake + '\0'); }, {}, Case::noDatabase},
        {"store without Z_PRIMARYKEY",
            [](QuickenPackage& p) { p.addStore("data", oneAccount() + "DROP TABLE Z_PRIMARYKEY;"); }, {},
            Case::noDatabase},
        {"two qualifying stores: the first in name order",
            [](QuickenPackage& p) {
                // b/data is added before a/data, yet the a/data store must win, so the choice
                // follows name order and not creation order.
                p.addStore("b/data", oneAccount("Second"));
                p.addStore("a/data", oneAccount("First"));
            },
            "First", {}},
        {"a foreign SQLite file before the store",
            [](QuickenPackage& p) {
                // a-notes sorts before b/data but holds only a notes table, so the search must
                // pass over it.
                runSql(p.path() + "/a-notes", "CREATE TABLE notes (x);");
                p.addStore("b/data", oneAccount("Real"));
            },
            "Real", {}},
        {"link to a store outside the package",
            [](QuickenPackage& p) {
                // A second package supplies a real store, which is copied outside p and linked
                // from inside it.
                QuickenPackage elsewhere;
                const QString target = p.outside("outside.sqlite");
                QFile::copy(elsewhere.addStore("data", oneAccount()), target);
                QFile::link(target, p.path() + "/data");
            },
            {}, Case::noDatabase},
        {"link to a folder outside the package",
            [](QuickenPackage& p) {
                const QString folder = p.outside("folder");
                QDir().mkpath(folder);
                runSql(folder + "/data", quickenFixture("store.sql") + oneAccount());
                QFile::link(folder, p.path() + "/linked");
            },
            {}, Case::noDatabase},
        {"empty package", [](QuickenPackage&) {}, {}, Case::noDatabase},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        QuickenPackage package;
        layout.build(package);
        const QStringList before = package.snapshot();
        if (layout.account) {
            const QuickenImport result = package.read();
            ASSERT_EQ(result.accounts.size(), 1);
            EXPECT_EQ(result.accounts.front().name, QString::fromUtf8(*layout.account));
        } else {
            EXPECT_EQ(package.failure(), QuickenImportError::noDatabase());
        }
        EXPECT_EQ(package.snapshot(), before);
        EXPECT_EQ(package.leftInTemporaryRoot(), QStringList());
    }
}

TEST(QuickenDataImporterTest, RefusesWhatIsNotAFolder)
{
    QuickenPackage package;
    const QString plain = package.outside("Plain.quickendata");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(quickenFixture("store.sql"));
    file.close();
    // Both a plain file holding SQL text and a path that does not exist must give notAPackage.
    for (const QString& path : {plain, package.outside("missing.quickendata")}) {
        try {
            QuickenDataImporter::read(path, package.temporaryRoot());
            // Reached only if read returns instead of throwing.
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const QuickenImportError& error) {
            EXPECT_EQ(error, QuickenImportError::notAPackage());
        }
    }
    // Any folder will do, whatever its extension.
    QuickenPackage other(QStringLiteral("Anything.folder"));
    other.addStore("data", oneAccount());
    EXPECT_EQ(other.read().accounts.size(), 1);
}

TEST(QuickenDataImporterTest, ReadsRowsThatAreStillOnlyInTheWriteAheadLog)
{
    QuickenPackage package;
    // The third argument's rows are checked below to sit in a non-empty -wal file next to the
    // store, so the read must take in rows not yet written to the main file.
    const QString store = package.addStore("Data/store.sqlite", oneAccount("Checkpointed"),
        "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (2, 1, 'Only in the log');\n"
        "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT) VALUES (2, 3, 2, "
            + storeDay("2024-04-01").toUtf8() + ", '40.00');");
    ASSERT_TRUE(QFile::exists(store + "-wal"));
    ASSERT_GT(QFileInfo(store + "-wal").size(), 0);
    const QStringList before = package.snapshot();

    const QuickenImport result = package.read();
    ASSERT_EQ(result.accounts.size(), 2);
    EXPECT_EQ(result.accounts[1].name, "Only in the log");
    // Two transactions: the one inserted in the log and one from oneAccount's rows.
    EXPECT_EQ(result.transactions.size(), 2);
    EXPECT_EQ(package.snapshot(), before);
    EXPECT_EQ(package.leftInTemporaryRoot(), QStringList());
}

TEST(QuickenDataImporterTest, FindsAStoreWhoseTablesAreStillOnlyInTheWriteAheadLog)
{
    QuickenPackage package;
    const QString store = package.path() + "/store.sqlite";
    // The journal mode is set first, so the following SQL, tables included, lands in the
    // write-ahead log.
    runSql(store, "PRAGMA journal_mode = WAL;");
    runSql(store, quickenFixture("store.sql") + oneAccount("Young"), true);
    // Finding this store means the check for Z_PRIMARYKEY must also look at what is only in the
    // log.
    ASSERT_GT(QFileInfo(store + "-wal").size(), 0);
    const QStringList before = package.snapshot();

    const QuickenImport result = package.read();
    ASSERT_EQ(result.accounts.size(), 1);
    EXPECT_EQ(result.accounts.front().name, "Young");
    EXPECT_EQ(package.snapshot(), before);
    EXPECT_EQ(package.leftInTemporaryRoot(), QStringList());
}

TEST(QuickenDataImporterTest, RemovesThePrivateCopyAfterAFailedRead)
{
    QuickenPackage package;
    // Qualifies as the store but lacks the entities the reading needs.
    package.addStore("data", "DELETE FROM Z_PRIMARYKEY WHERE Z_NAME = 'CashFlowTransaction';");
    EXPECT_EQ(package.failure(), QuickenImportError::unsupportedVersion());
    EXPECT_EQ(package.leftInTemporaryRoot(), QStringList());
}

TEST(QuickenDataImporterTest, ReportsATemporaryFolderThatCannotBeUsed)
{
    QuickenPackage package;
    package.addStore("data", oneAccount());
    try {
        // The temporary root does not exist, which gives a StoreError rather than a
        // QuickenImportError, carrying the system's error text.
        QuickenDataImporter::read(package.path(), package.outside("no/such/folder"));
        ADD_FAILURE() << "read without a temporary folder";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.errorCase(), StoreError::Case::writeFailed);
        EXPECT_TRUE(error.message().contains("No such file or directory")) << error.message().toStdString();
    }
}

TEST(QuickenDataImporterTest, ErrorTextsAreTheUsersOwn)
{
    // The detail passed to unreadable is appended after the fixed text.
    EXPECT_EQ(QuickenImportError::unreadable("disk I/O error").message(),
        "The Quicken file couldn’t be read: disk I/O error");
    EXPECT_EQ(QuickenImportError::notAPackage().message(),
        "That isn’t a Quicken for Mac data file. Choose a file ending in .quickendata or .quicken.");
    EXPECT_EQ(QuickenImportError::noDatabase().message(),
        "Tobaru couldn’t find readable data inside this Quicken file. If the file has a password, remove it in "
        "Quicken first, then try again.");
    EXPECT_EQ(QuickenImportError::unsupportedVersion().message(),
        "This Quicken file uses a layout Tobaru doesn’t recognise.");
    EXPECT_EQ(QuickenDataImporter::fileExtensions(), QStringList({"quickendata", "quicken"}));
}
