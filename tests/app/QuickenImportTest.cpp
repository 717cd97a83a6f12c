/*
 * Drives the Quicken import end to end through the running app. A fixture package gets an
 * SQLite-style store built from the rows below. The import action reads it on a background thread
 * while the app state holds a busy message, then opens a review sheet that offers to add to or
 * replace the library. The fixture helpers wait out that read by pumping the event loop, and reach
 * the review view through the content view's sheet dialog. The tests check undo names, that only
 * replacing writes a backup, button state, and the review's counts, notes, date line, preview
 * order and layout.
 */
#include "LibraryViewFixture.h"
#include "ShellFixture.h"
#include "core/LibraryStoreFixture.h"
#include "core/QuickenPackageFixture.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/Screen.h"
#include "importing/QuickenImportAction.h"
#include "importing/QuickenImportReview.h"
#include "importing/QuickenImportReviewView.h"
#include "kit/FittedLabel.h"
#include "kit/Formatting.h"
#include "kit/MoneyText.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"

#include "kit/Alert.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <QMessageBox>
#include <QPushButton>
#include <QThread>

using namespace tobaru;
using namespace tobaru::testing;

namespace
{

// Two accounts with a linked transfer, a category, and a security with a buy.
QByteArray packageRows()
{
    // Turns an ISO day into the store's own date form via storeDay, as UTF-8 bytes so it can be
    // spliced into the SQL text.
    const auto day = [](const char* iso) { return storeDay(iso).toUtf8(); };
    // The third account is closed. Rows 3 and 4 name each other's account as target, which forms
    // the linked transfer. Row 6 carries units and a position tied to the security, and the
    // cash-flow entry files row 2 under the category. After adding, the library gains four
    // ordinary transactions and one investment transaction from these six rows, so row 5 becomes
    // neither.
    return "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZTYPENAME, ZCURRENCY) VALUES (1, 1, 'Chequing', 'CHECKING', "
           "'CAD'), (2, 1, 'Savings', 'SAVINGS', 'CAD'), (3, 1, 'Old card', 'CREDITCARD', 'CAD');"
           "UPDATE ZACCOUNT SET ZCLOSED = 1 WHERE Z_PK = 3;"
           "INSERT INTO ZTAG (Z_PK, Z_ENT, ZNAME, ZTYPE) VALUES (1, 8, 'Groceries', 1);"
           "INSERT INTO ZUSERPAYEE VALUES (1, 'Grocer');"
           "INSERT INTO ZSECURITY VALUES (1, 'Apple Inc.', 'AAPL', '150');"
           "INSERT INTO ZPOSITION VALUES (1, 2, 1);"
           "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT, ZUSERPAYEE, ZTARGETACCOUNT) VALUES "
           "(1, 10, 1, "
        + day("2025-01-05") + ", '1000.00', NULL, NULL), (2, 10, 1, " + day("2025-02-01")
        + ", '-54.20', 1, NULL), (3, 10, 1, " + day("2025-02-10") + ", '-300.00', NULL, 2), (4, 10, 2, "
        + day("2025-02-10") + ", '300.00', NULL, 1), (5, 4, 1, 0, '-1', NULL, NULL);"
        + "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT, ZUNITS, ZPOSITION) VALUES "
          "(6, 6, 2, "
        + day("2025-02-11") + ", '-150.00', '1', 1);"
        + "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT, ZCATEGORYTAG) VALUES (2, '-54.20', 1);";
}

// A fresh random id keeps every account built here distinct, even when names repeat; all other
// fields stay at their defaults.
Account account(const QString& name)
{
    Account a;
    a.id = QUuid::createUuid();
    a.name = name;
    return a;
}

} // namespace

class QuickenImportTest : public ShellFixture
{
protected:
    // The content view owns the sheet dialog and the alert these tests inspect.
    ContentView* content(TobaruApp& app) { return app.mainWindow()->contentView(); }

    // Opens the package through the action and waits for the background read to report.
    void openPackage(TobaruApp& app, const QString& path)
    {
        // The temporary root is where the read may stage files; the first test checks it is empty
        // afterwards.
        QuickenImportAction::open(app.context(), path, package.temporaryRoot());
        waitForRead(app);
    }

    // Polls for up to 20 seconds until the busy message clears. Each turn processes events for up
    // to 20 ms so the worker's queued result is delivered on this thread. The 1 ms sleep keeps the
    // loop from spinning.
    void waitForRead(TobaruApp& app)
    {
        QElapsedTimer waited;
        waited.start();
        while (app.appState()->busyMessage() && waited.elapsed() < 20'000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        // A timeout is reported as a failure here instead of hanging the test.
        EXPECT_FALSE(app.appState()->busyMessage());
    }

    // The app on `library`, with the review of the package open.
    std::pair<TobaruApp*, QuickenImportReviewView*> startWithReview(const Library& library)
    {
        // The library is written before start so the app opens on it.
        writeOpenLibrary(library);
        TobaruApp& app = startApp();
        app.showMainWindow();
        package.addStore("data", packageRows());
        openPackage(app, package.path());
        // Null when no sheet opened; each caller asserts on it before use.
        return {&app, review(app)};
    }

    QuickenImportReviewView* review(TobaruApp& app)
    {
        QDialog* dialog = content(app)->sheetDialog();
        // No sheet shown means no dialog, so this yields null rather than searching.
        return dialog ? dialog->findChild<QuickenImportReviewView*>() : nullptr;
    }

    QString undoText(TobaruApp& app)
    {
        // The undo action's text names the last undoable edit, so it tells which edit the import
        // recorded.
        return app.mainWindow()->menuCommands()->action(QStringLiteral("undo"))->text();
    }

    // Automatic backups are written on a worker: one in flight counts once it is written.
    QStringList backupFiles(TobaruApp& app)
    {
        // Waiting first makes a backup still being written show up in the listing.
        app.backups()->waitForBackup();
        return QDir(app.backups()->folder()).entryList(QDir::Files);
    }

    // This package name is the one the busy and alert messages are expected to quote.
    QuickenPackage package {QStringLiteral("Family.QUICKENDATA")};
};

TEST_F(QuickenImportTest, ReadsInTheBackgroundThenOpensTheReviewOrSaysWhatWentWrong)
{
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp& app = startApp();
    app.showMainWindow();

    // A folder with another extension: refused at once, without a busy message.
    QuickenImportAction::open(app.context(), package.outside("Folder.bank"), package.temporaryRoot());
    // A wrong extension is rejected synchronously, so no read starts and no busy message appears.
    EXPECT_FALSE(app.appState()->busyMessage());
    EXPECT_EQ(app.appState()->alertMessage(), QuickenImportError::notAPackage().message());
    // Clearing the alert lets the next step's expectation see only its own message.
    app.appState()->setAlertMessage(std::nullopt);

    // The busy message names the package while the read runs.
    QuickenImportAction::open(app.context(), package.path(), package.temporaryRoot());
    // The busy message is set synchronously when the read starts, before any event processing.
    EXPECT_EQ(app.appState()->busyMessage(), "Reading Family.QUICKENDATA…");
    waitForRead(app);
    // The package has no store yet, so the read ends with the no-database error and no sheet.
    EXPECT_EQ(app.appState()->alertMessage(), QuickenImportError::noDatabase().message());
    EXPECT_FALSE(app.appState()->sheet());
    app.appState()->setAlertMessage(std::nullopt);

    package.addStore("data", {});
    // A store with no rows reads but has no accounts, which gives its own message naming the
    // package.
    openPackage(app, package.path());
    EXPECT_EQ(app.appState()->alertMessage(), "No accounts were found in Family.QUICKENDATA.");
    EXPECT_FALSE(app.appState()->sheet());
    app.appState()->setAlertMessage(std::nullopt);

    // The empty store is removed so the package then holds only the populated one.
    ASSERT_TRUE(QFile::remove(package.path() + "/data"));
    package.addStore("data", packageRows());
    openPackage(app, package.path());
    EXPECT_FALSE(app.appState()->alertMessage());
    ASSERT_TRUE(app.appState()->sheet());
    EXPECT_EQ(app.appState()->sheet()->kind, ActiveSheet::Kind::quickenReview);
    QuickenImportReviewView* view = review(app);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->review().session().fileName, "Family.QUICKENDATA");
    // All three accounts come through, the closed one included.
    EXPECT_EQ(view->review().result().accounts.size(), 3);
    // Nothing the read staged is left behind once it reports.
    EXPECT_EQ(package.leftInTemporaryRoot(), QStringList());
    app.mainWindow()->close();
}

TEST_F(QuickenImportTest, AddingToTheLibraryIsOneUndoableEditAppliedOnce)
{
    Library library(QStringLiteral("CAD"));
    library.accounts.push_back(account("Chequing"));
    auto [started, view] = startWithReview(library);
    TobaruApp& app = *started;
    ASSERT_NE(view, nullptr);
    // The selection starts elsewhere so the switch to the dashboard after importing can be seen.
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::budget));

    // A library with accounts suggests adding; the texts follow the choice at once.
    EXPECT_FALSE(view->replacing());
    EXPECT_EQ(view->primaryButton()->text(), "Import");
    EXPECT_EQ(view->footerLabel()->text(), QuickenImportReview::footerText(false));
    // Toggling the choice retitles the button and the footer at once, without pressing anything.
    view->setReplacing(true);
    EXPECT_EQ(view->primaryButton()->text(), "Replace and Import");
    EXPECT_EQ(view->footerLabel()->text(), QuickenImportReview::footerText(true));
    // Back to adding, the choice under test below.
    view->setReplacing(false);

    // Taken before the click so any backup the import writes would show as a difference.
    const QStringList backupsBefore = backupFiles(app);
    view->primaryButton()->click();
    EXPECT_FALSE(app.appState()->sheet());
    EXPECT_EQ(app.appState()->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    EXPECT_EQ(undoText(app), "Undo Import Quicken Data");
    EXPECT_EQ(backupFiles(app), backupsBefore) << "adding writes no backup";
    const Library& after = app.store()->library();
    ASSERT_EQ(after.accounts.size(), 4);
    // The imported Chequing clashes with the existing name and arrives second with a suffix; the
    // existing account keeps its place at index 0.
    EXPECT_EQ(after.accounts[1].name, "Chequing (Quicken)");
    EXPECT_EQ(after.transactions.size(), 4);
    EXPECT_EQ(after.investmentTransactions.size(), 1);

    // One Undo restores the whole previous library.
    app.mainWindow()->menuCommands()->action(QStringLiteral("undo"))->trigger();
    // One undo compares equal to the whole starting library, not just its account list.
    EXPECT_EQ(app.store()->library(), library);
    app.mainWindow()->close();
}

// The choice retitles the primary button ("Import", "Replace and Import"); Cancel beside it stays
// where it was.
TEST_F(QuickenImportTest, CancelStaysPutAsTheChoiceRetitlesTheImportButton)
{
    Library library(QStringLiteral("CAD"));
    library.accounts.push_back(account("Mine"));
    auto [started, view] = startWithReview(library);
    ASSERT_NE(view, nullptr);
    auto* cancel = view->findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_NE(cancel, nullptr);
    // Positions are mapped into the review's coordinates so a shift of the cancel button anywhere
    // in the sheet is caught.
    const auto where
        = [review = view](const QWidget* widget) { return QRect(widget->mapTo(review, QPoint()), widget->size()); };
    const QRect before = where(cancel);
    for (const bool replacing : {true, false}) {
        SCOPED_TRACE(replacing);
        view->setReplacing(replacing);
        // Geometry is read only after layout has caught up with the retitled button.
        tobaru::events::untilLaidOut();
        EXPECT_EQ(view->primaryButton()->text(), QuickenImportReview::primaryTitle(replacing));
        // The cancel button keeps the position it had before any retitling.
        EXPECT_EQ(where(cancel), before);
    }
    started->mainWindow()->close();
}

TEST_F(QuickenImportTest, TheImportButtonTurnsItselfOff)
{
    Library library(QStringLiteral("CAD"));
    library.accounts.push_back(account("Mine"));
    auto [started, view] = startWithReview(library);
    TobaruApp& app = *started;
    ASSERT_NE(view, nullptr);
    // Two presses before the sheet goes: the second finds the button off.
    QObject::disconnect(view->primaryButton(), nullptr, nullptr, nullptr);
    // The button's signals are cut so the sheet stays open, and importNow is called directly
    // twice.
    view->importNow();
    // The first call disables the button before it returns.
    EXPECT_FALSE(view->primaryButton()->isEnabled());
    view->importNow();
    // One existing account plus three imported makes four; a second application would have made
    // seven.
    EXPECT_EQ(app.store()->library().accounts.size(), 4);
    EXPECT_EQ(app.store()->library().transactions.size(), 4);
    app.mainWindow()->close();
}

TEST_F(QuickenImportTest, ReplacingWritesABackupFirstAndStopsWhenItCannot)
{
    // An empty EUR library, so the review starts on replacing.
    auto [started, view] = startWithReview(Library(QStringLiteral("EUR")));
    TobaruApp& app = *started;
    ASSERT_NE(view, nullptr);
    // An empty library suggests replacing it.
    EXPECT_TRUE(view->replacing());
    EXPECT_EQ(view->primaryButton()->text(), "Replace and Import");

    // A backup folder that is a file: the backup fails and nothing is replaced.
    const QString blocked = m_home->filePath(QStringLiteral("not-a-folder"));
    {
        // A plain file at this path cannot serve as a backup folder, which forces the backup to
        // fail.
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    app.backups()->setCustomFolder(blocked);
    const Library before = app.store()->library();
    view->primaryButton()->click();
    // The click starts the backup on a worker; this waits until that attempt has finished.
    ASSERT_TRUE(storetest::waitUntil([&app] { return !app.backups()->isBackingUp(); }));
    // The failed backup leaves the library exactly as it was.
    EXPECT_EQ(app.store()->library(), before);
    EXPECT_TRUE(app.backups()->lastError().has_value());
    EXPECT_TRUE(app.appState()->sheet()) << "the review stays open";
    // The button comes back on so the user can try again after the alert.
    EXPECT_TRUE(view->primaryButton()->isEnabled());
    Alert* alert = content(app)->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Backup problem");
    // Dismisses the alert before the second attempt.
    alert->buttons().first()->click();

    // With the default folder restored, old backups are deleted so the single file found later
    // must be this replacement's.
    app.backups()->setCustomFolder(std::nullopt);
    for (const QString& name : backupFiles(app)) {
        QFile::remove(QDir(app.backups()->folder()).filePath(name));
    }
    view->primaryButton()->click();
    // The review is off, its choice held, while the backup is written.
    EXPECT_TRUE(app.backups()->isBackingUp());
    // The whole review is disabled while the backup is in flight, which blocks further presses.
    EXPECT_FALSE(view->isEnabled());
    ASSERT_TRUE(storetest::waitUntil([&app] { return !app.backups()->isBackingUp(); }));
    EXPECT_FALSE(app.appState()->sheet());
    // The backup holds the library as it was before the replacement.
    const QStringList written = backupFiles(app);
    ASSERT_EQ(written.size(), 1);
    QFile backup(QDir(app.backups()->folder()).filePath(written.front()));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // The backup is byte-for-byte the encoding of the library from before the replacement.
    EXPECT_EQ(backup.readAll(), LibraryStore::encode(before));
    EXPECT_EQ(undoText(app), "Undo Replace with Quicken Data");
    const Library& after = app.store()->library();
    // Replacing takes the package's currency, CAD, in place of the library's EUR.
    EXPECT_EQ(after.currencyCode, "CAD");
    // Only the three imported accounts remain, since the replaced library had none.
    EXPECT_EQ(after.accounts.size(), 3);
    EXPECT_EQ(after.categories.size(), 1);
    app.mainWindow()->close();
}

TEST(QuickenImportReviewTest, FoundRowsAndNotesFollowTheCounts)
{
    QuickenImport import;
    import.accounts = {Account {}, Account {}};
    import.categories = {Category {}};
    import.summary.transactions = 1234;
    import.summary.linkedTransfers = 2;
    QuickenImportSession session;
    session.fileName = QStringLiteral("Home.quicken");
    session.result = std::make_shared<const QuickenImport>(import);
    // With no skipped or unlinked counts, the only note is the general one about what is never
    // imported.
    const QuickenImportReview plain(session);
    using Stat = QuickenImportReview::Stat;
    EXPECT_EQ(plain.stats(),
        (QList<Stat> {{"Accounts", 2, std::nullopt}, {"Transactions", 1234, std::nullopt},
            {"Transfers linked", 2, std::nullopt}, {"Categories", 1, std::nullopt}}));
    EXPECT_EQ(plain.notes(),
        QStringList({"Budgets, reports, tags, attachments and online-banking settings aren’t imported."}));
    EXPECT_EQ(plain.title(), "Import Home.quicken");
    // No first or last date in the summary means there is no date line at all.
    EXPECT_EQ(plain.dateLine(Formatting(QLocale(QStringLiteral("en_US"))), Calendar::utc()), std::nullopt);

    // Runs once with 1 and once with 2 so every note is checked in its singular and plural
    // wording.
    for (const int n : {1, 2}) {
        import.securities = {Security {}};
        import.summary.splitTransactions = 1200;
        import.summary.investmentTransactions = n;
        import.summary.unlinkedTransfers = n;
        import.summary.skippedScheduled = n;
        import.summary.skippedInvalid = n;
        import.summary.skippedOutOfRange = n;
        import.summary.shortenedTexts = n;
        import.summary.otherCurrencies = {"USD", "EUR"};
        import.summary.firstDate = Instant::fromSeconds(1'700'000'000);
        import.summary.lastDate = Instant::fromSeconds(1'710'000'000);
        session.result = std::make_shared<const QuickenImport>(import);
        const QuickenImportReview full(session);
        // Securities and investment activity add two rows to the four basic stats.
        EXPECT_EQ(full.stats().size(), 6);
        // The split count rides on the Transactions row as detail instead of getting a row of its
        // own.
        EXPECT_EQ(full.stats()[1].detail, "1200 split");
        EXPECT_EQ(full.stats()[4], (Stat {"Securities", 1, std::nullopt}));
        EXPECT_EQ(full.stats()[5], (Stat {"Investment activity", n, std::nullopt}));
        const QString count = QString::number(n);
        const bool one = n == 1;
        EXPECT_EQ(full.notes(),
            QStringList({count + (one ? " transfer" : " transfers")
                    + " couldn’t be matched to the other account (for example, part of a split). They’re imported as "
                      "ordinary entries noted “Transfer with …”, so balances stay correct.",
                count + (one ? " scheduled reminder isn’t" : " scheduled reminders aren’t")
                    + " imported. Recreate them in Bills & Income.",
                "Some accounts use USD, EUR. Tobaru uses one currency, so those amounts are imported as-is, without "
                "conversion.",
                count + (one ? " incomplete entry was" : " incomplete entries were") + " skipped (no date or account).",
                count + (one ? " entry was" : " entries were") + " skipped (an amount too large for Tobaru to store).",
                count
                    + (one ? " text was longer than 4,096 characters and was shortened."
                           : " texts were longer than 4,096 characters and were shortened."),
                "Investment actions are worked out from share and cash movements. Check your holdings after importing.",
                "Budgets, reports, tags, attachments and online-banking settings aren’t imported."}));
        // At UTC, 1,700,000,000 seconds falls on Nov 14, 2023 and 1,710,000,000 on Mar 9, 2024.
        EXPECT_EQ(full.dateLine(Formatting(QLocale(QStringLiteral("en_US"))), Calendar::utc()),
            "Transactions from Nov 14, 2023 to Mar 9, 2024");
    }
}

TEST(QuickenImportReviewTest, PreviewListsOpenAccountsFirstByNameWithBalances)
{
    QuickenImport import;
    // Builds an account with a fresh id so the two accounts named "B" can be told apart.
    const auto make = [](const char* name, bool closed) {
        Account a;
        a.id = QUuid::createUuid();
        a.name = QString::fromUtf8(name);
        a.isClosed = closed;
        return a;
    };
    import.accounts = {make("b", false), make("Zed", true), make("B", false), make("a", true), make("B", false)};
    Transaction t;
    t.id = QUuid::createUuid();
    t.accountID = import.accounts[0].id;
    // The only transaction belongs to the first "b", so every other account's balance is zero.
    t.amount = Decimal(-12);
    import.transactions = {t};
    QuickenImportSession session;
    session.result = std::make_shared<const QuickenImport>(import);
    const auto preview
        = QuickenImportReview(session).previewAccounts("CAD", Instant::fromSeconds(1'800'000'000), Calendar::utc());
    QStringList order;
    for (const auto& row : preview) {
        order << row.account.name;
    }
    // Open accounts come before closed ones, and within each group uppercase sorts before
    // lowercase: "B" before "b", "Zed" before "a".
    EXPECT_EQ(order, QStringList({"B", "B", "b", "Zed", "a"}));
    // Of the two equal names, the first in input order comes first, so ties keep their original
    // order.
    EXPECT_EQ(preview[0].account.id, import.accounts[2].id);
    // "b" lands third, and its balance is the sum of its single transaction, -12.
    EXPECT_EQ(preview[2].balance, Decimal(-12));

    Library empty(QStringLiteral("CAD"));
    // An empty library suggests replacing; a single account switches the suggestion to adding.
    EXPECT_TRUE(QuickenImportReview::initialReplacing(empty));
    empty.accounts.push_back(Account {});
    EXPECT_FALSE(QuickenImportReview::initialReplacing(empty));
}

class QuickenImportReviewViewTest : public LibraryViewFixture
{
};

// A name as long as the reader keeps (4,096 characters) is cut with "…" and whole in its
// tooltip; the account's type and balance and every note stay within the sheet, drawn in full.
TEST_F(QuickenImportReviewViewTest, ALongAccountNameLeavesTheBalanceAndTheNotesInView)
{
    QuickenImport import;
    Account account;
    account.id = QUuid::createUuid();
    // The 14-character phrase repeated 300 times gives 4,200 characters, cut to exactly 4,096.
    account.name = QStringLiteral("Joint Savings ").repeated(300).left(4096);
    import.accounts = {account};
    Transaction t;
    t.id = QUuid::createUuid();
    t.accountID = account.id;
    t.amount = *Decimal::parse("-1234.56");
    import.transactions = {t};
    import.summary.shortenedTexts = 1;
    QuickenImportSession session;
    session.fileName = QStringLiteral("Home.quicken");
    session.result = std::make_shared<const QuickenImport>(import);
    QuickenImportReviewView view(session, context);
    view.show();
    // Lets layout and painting finish so widths are final before they are measured.
    settle();

    // Across: the form scrolls up and down only.
    const auto inSheet = [&](const QWidget* widget) {
        // Only the horizontal extent is checked, since the form may scroll vertically.
        const int left = widget->mapTo(&view, QPoint(0, 0)).x();
        return left >= 0 && left + widget->width() <= view.width();
    };
    auto* name = view.findChild<FittedLabel*>(QStringLiteral("accountName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("…")));
    EXPECT_EQ(name->fullText(), account.name);
    // Only the first 200 characters are looked for, which is enough to show the tooltip carries
    // the name.
    EXPECT_TRUE(name->toolTip().contains(account.name.left(200)));
    EXPECT_TRUE(inSheet(name));
    auto* balance = view.findChild<MoneyText*>();
    ASSERT_NE(balance, nullptr);
    EXPECT_TRUE(inSheet(balance));
    // The balance must be drawn whole; the label's text is printed on failure.
    EXPECT_FALSE(balance->isShortened()) << balance->text().toStdString();
    // The widget is at least as wide as its text, so no digit is clipped.
    EXPECT_GE(balance->width(), balance->fontMetrics().horizontalAdvance(balance->text()));
    const QList<QLabel*> notes = view.findChildren<QLabel*>(QStringLiteral("note"));
    ASSERT_EQ(notes.size(), 2);
    for (const QLabel* note : notes) {
        EXPECT_TRUE(inSheet(note)) << note->text().toStdString();
    }
}
