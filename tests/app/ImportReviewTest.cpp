/*
 * Tests the statement import review from start to finish. ImportReview counts the lines already in
 * the chosen account and tracks which lines are ticked. ImportReviewModel and ImportReviewView
 * show those lines as rows in a sheet. StatementImportAction loads a file, picks a target account
 * and builds the ImportSession the review starts from. Each test reads titles, counts and cells
 * from a session over the fixture's ten lines or its own lines. Where it imports, it then checks
 * the store's entries and undo steps. The review is handed the library as an argument, so after
 * the store changes each test passes a fresh library through setAccount or refresh.
 */
#include "LibraryViewFixture.h"

#include "Settle.h"
#include "frame/SheetScaffold.h"
#include "importing/ImportReview.h"
#include "importing/ImportReviewModel.h"
#include "importing/ImportReviewView.h"
#include "importing/StatementImportAction.h"
#include "index/LibraryIndex.h"
#include "kit/AccountPicker.h"
#include "kit/TableColumns.h"

#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace tobaru;

namespace
{

// Chequing holds three of the statement's ten lines (one by its import id alone); Savings holds
// none; a closed Visa account and an investment account complete the library.
class ImportReviewTest : public LibraryViewFixture
{
protected:
    // Rows 0 and 1 are matched by date, amount and payee with the payee's case changed and no
    // import id, so the duplicate check must ignore case. Row 2's match shares only its import id,
    // with another date, payee and amount, so that id alone marks a duplicate. That leaves 10 - 3
    // = 7 lines ticked for Chequing and all 10 for Savings.
    void SetUp() override
    {
        LibraryViewFixture::SetUp();
        Library library(QStringLiteral("CAD"));
        for (const Account& account : {chequing, savings, visa, brokerage}) {
            library.accounts.push_back(account);
        }
        const Calendar calendar = clock.calendar();
        // Ten lines on consecutive days, with amounts -1 to -10, payees "Payee 0" to "Payee 9" and
        // import ids "fit-0" to "fit-9".
        for (int i = 0; i < 10; ++i) {
            ImportedTransaction line;
            line.id = QUuid::createUuid();
            line.date = *calendar.date(2026, 2, i + 1);
            line.payee = QStringLiteral("Payee %1").arg(i);
            line.amount = Decimal(-(i + 1));
            line.importID = QStringLiteral("fit-%1").arg(i);
            lines.append(line);
        }
        for (int i : {0, 1}) {
            Transaction t;
            t.id = QUuid::createUuid();
            t.accountID = chequing.id;
            t.date = lines[i].date;
            t.payee = lines[i].payee.toUpper();
            t.amount = lines[i].amount;
            library.transactions.push_back(t);
        }
        Transaction byID;
        byID.id = QUuid::createUuid();
        byID.accountID = chequing.id;
        byID.date = *calendar.date(2020, 1, 1);
        byID.payee = QStringLiteral("Something else");
        byID.amount = Decimal(99);
        byID.importID = QStringLiteral("fit-2");
        library.transactions.push_back(byID);
        // The whole library is replaced at once, so the four accounts and the three Chequing
        // entries are the store's only content when each test begins.
        store->replaceLibrary(library);
    }

    // Each call copies the current lines, so a test that appends to lines before calling it gets
    // the extra line in its session.
    ImportSession session(const QUuid& accountID) const
    {
        ImportSession s;
        s.fileName = QStringLiteral("statement.ofx");
        s.items = lines;
        s.accountID = accountID;
        return s;
    }

    // Reads through the store's index, so the count follows imports and undo as soon as they reach
    // the store.
    int entriesIn(const QUuid& accountID) const
    {
        return static_cast<int>(store->index()->transactionsByAccount(accountID).size());
    }

    Account chequing = makeAccount(QStringLiteral("Chequing"), AccountType::chequing);
    Account savings = makeAccount(QStringLiteral("Savings"), AccountType::savings);
    // Visa gets an opening balance text of "0" and a true flag; the tests treat it as the closed
    // account, which targetAccount still returns when it is the selected id.
    Account visa = makeAccount(QStringLiteral("Visa"), AccountType::creditCard, "0", true);
    Account brokerage = makeAccount(QStringLiteral("Brokerage"), AccountType::brokerage);
    QList<ImportedTransaction> lines;
};

} // namespace

// Duplicates start unticked and are left out of the count, so 10 lines less 3 gives "Import 7".
// Unticking rows 5 and 6 brings it to 5.
TEST_F(ImportReviewTest, CountsDuplicatesAndTicksPerAccount)
{
    ImportReview review(session(chequing.id), store->library(), clock.calendar());
    EXPECT_EQ(review.title(), QStringLiteral("Import statement.ofx"));
    EXPECT_EQ(review.subtitle(), QStringLiteral("10 transactions found · 3 already in this account"));
    EXPECT_EQ(review.primaryTitle(), QStringLiteral("Import 7"));
    EXPECT_TRUE(review.canImport());
    for (int row : {0, 1, 2}) {
        EXPECT_TRUE(review.isDuplicate(row));
        EXPECT_FALSE(review.isTicked(row));
    }

    review.setIncluded(5, false);
    review.setIncluded(6, false);
    // Row 0 is already out of the count as a duplicate, so this changes nothing yet, but it is
    // remembered when the account changes.
    review.setIncluded(0, false);
    EXPECT_EQ(review.primaryTitle(), QStringLiteral("Import 5"));

    // Another account re-marks the lines at once; the user's unticked lines stay unticked.
    review.setAccount(savings.id, store->library(), clock.calendar());
    EXPECT_EQ(review.subtitle(), QStringLiteral("10 transactions found · 0 already in this account"));
    // Savings has no duplicates, so only the user's three unticked rows are out: 10 - 3 = 7. Rows
    // 1 and 2 come back ticked because they were unticked only as duplicates.
    EXPECT_EQ(review.primaryTitle(), QStringLiteral("Import 7"));
    EXPECT_TRUE(review.isTicked(1));
    EXPECT_FALSE(review.isTicked(0));

    review.setAccount(chequing.id, store->library(), clock.calendar());
    // Back on Chequing, rows 0 to 2 are duplicates again and rows 5 and 6 stay unticked: 10 - 3 -
    // 2 = 5.
    EXPECT_EQ(review.primaryTitle(), QStringLiteral("Import 5"));

    // Nothing to add: the button is off.
    for (int row = 0; row < 10; ++row) {
        review.setIncluded(row, false);
    }
    EXPECT_EQ(review.primaryTitle(), QStringLiteral("Import 0"));
    // With zero ticked lines canImport reports false, which the sheet uses to turn its button off.
    EXPECT_FALSE(review.canImport());
}

// Unticking row 9, with rows 0 to 2 as duplicates, leaves rows 3 to 8, so importInto returns 6.
TEST_F(ImportReviewTest, ImportsExactlyTheTickedLinesAsClearedInOneUndoStep)
{
    ImportReview review(session(chequing.id), store->library(), clock.calendar());
    review.setIncluded(9, false);
    // The undo count is read first to prove that all six entries land in a single step named
    // "Import Transactions".
    const std::size_t stepsBefore = undo.undoCount();
    EXPECT_EQ(review.importInto(*store, clock.now(), clock.calendar()), 6);
    EXPECT_EQ(undo.undoCount(), stepsBefore + 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Import Transactions"));
    EXPECT_EQ(entriesIn(chequing.id), 3 + 6);
    QStringList payees;
    for (const Transaction* t : store->index()->transactionsByAccount(chequing.id)) {
        // The filter skips the entry matched by import id, whose payee differs. It also skips the
        // two uppercased entries, which fail the case-sensitive startsWith and have no import id.
        if (t->importID && t->importID->startsWith(u"fit-") && t->payee.startsWith(u"Payee")) {
            EXPECT_EQ(t->cleared, ClearedState::cleared);
            payees.append(t->payee);
        }
    }
    payees.sort();
    EXPECT_EQ(payees, QStringList({"Payee 3", "Payee 4", "Payee 5", "Payee 6", "Payee 7", "Payee 8"}));

    // One undo removes all six imported entries, leaving Chequing's original three.
    undo.undo();
    EXPECT_EQ(entriesIn(chequing.id), 3);
}

// The Category column shows what the import applies and nothing else: a payee whose latest
// entry is a transfer or a split gives no category, and a path that names no category falls
// back on the payee's entry, as the merge does. Each cell is checked against the imported entry.
TEST_F(ImportReviewTest, TheCategoryColumnShowsWhatTheImportApplies)
{
    // Starts from the fixture's library so the accounts stay; the categories and remembered
    // entries go into this copy and reach the store in a single replaceLibrary.
    Library library = store->library();
    const auto category = [&](const char* name, std::optional<QUuid> parent = std::nullopt) {
        Category c;
        c.id = QUuid::createUuid();
        c.name = QString::fromUtf8(name);
        c.parentID = parent;
        library.categories.push_back(c);
        return c.id;
    };
    const QUuid food = category("Food & Dining");
    const QUuid groceries = category("Groceries", food);
    category("Salary");
    const Calendar calendar = clock.calendar();
    // Adds a Savings entry for payee memory. A transfer also gets a transfer id beside its
    // account, and a split entry gets two splits and no category of its own.
    const auto remember = [&](const char* payee, int day, std::optional<QUuid> categoryID,
                              std::optional<QUuid> transferTo = std::nullopt, bool split = false) {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = savings.id;
        t.date = *calendar.date(2025, 6, day);
        t.payee = QString::fromUtf8(payee);
        t.amount = Decimal(-7);
        t.categoryID = categoryID;
        t.transferAccountID = transferTo;
        if (transferTo) {
            t.transferID = QUuid::createUuid();
        }
        if (split) {
            t.splits = {Split {QUuid::createUuid(), groceries, QString(), Decimal(-3)},
                Split {QUuid::createUuid(), food, QString(), Decimal(-4)}};
        }
        library.transactions.push_back(t);
    };
    remember("Grocer", 1, groceries);
    // Landlord has a category on day 1 but a transfer on day 2, so the later entry decides and no
    // category comes of it.
    remember("Landlord", 1, groceries);
    remember("Landlord", 2, std::nullopt, chequing.id); // the latest: a transfer
    remember("Split Shop", 1, std::nullopt, std::nullopt, true);
    store->replaceLibrary(library);

    struct Row {
        const char* payee;
        std::optional<QString> categoryName;
        const char* shown;
    };
    // Each row gives the imported payee, the category name the file carries and the text the
    // column must show. "  grocer " still finds Grocer's entry, and "salary" still names Salary.
    // An unknown name such as "Nowhere" acts as no name, so the payee's latest entry decides.
    const std::vector<Row> rows = {
        {"Grocer", std::nullopt, "Food & Dining: Groceries"},
        {"  grocer ", std::nullopt, "Food & Dining: Groceries"},
        {"Landlord", std::nullopt, "—"},
        {"Grocer", QStringLiteral("salary"), "Salary"},
        {"Grocer", QStringLiteral("Nowhere"), "Food & Dining: Groceries"},
        {"Landlord", QStringLiteral("Nowhere"), "—"},
        {"Split Shop", std::nullopt, "—"},
        {"Stranger", std::nullopt, "—"},
    };
    ImportSession s;
    s.fileName = QStringLiteral("categories.qif");
    s.accountID = chequing.id;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ImportedTransaction line;
        line.id = QUuid::createUuid();
        line.date = *calendar.date(2026, 3, 1);
        line.payee = QString::fromUtf8(rows[i].payee);
        // A new date and amounts from -100 downward keep every line clear of the Chequing entries,
        // so none is a duplicate and all eight import.
        line.amount = Decimal(-100 - static_cast<int>(i));
        line.categoryName = rows[i].categoryName;
        line.importID = QStringLiteral("cat-%1").arg(i);
        s.items.append(line);
    }
    // The cells are read before the import, so they record what the review proposes; they are then
    // compared with what the import stored.
    ImportReview review(s, store->library(), calendar);
    ImportReviewModel model(review, calendar);
    model.setLibrary(store->index(), QStringLiteral("CAD"));
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        shown.append(model.data(model.index(row, ImportReviewModel::category), Qt::DisplayRole).toString());
    }

    ASSERT_EQ(review.importInto(*store, clock.now(), calendar), static_cast<int>(rows.size()));
    const LibraryIndex& index = *store->index();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].payee) + " / " + rows[i].categoryName.value_or(QString()).toStdString());
        EXPECT_EQ(shown[static_cast<qsizetype>(i)], QString::fromUtf8(rows[i].shown));
        const Transaction* imported = nullptr;
        // Each imported entry is found by the "cat-N" import id its line carried, which the import
        // keeps on the entry.
        for (const Transaction* t : index.transactionsByAccount(chequing.id)) {
            if (t->importID && t->importID->view() == QStringLiteral("cat-%1").arg(i)) {
                imported = t;
            }
        }
        ASSERT_NE(imported, nullptr);
        EXPECT_FALSE(imported->isTransfer());
        // An entry with no category must pair with a cell showing "—". Otherwise the index's
        // category name, a "parent: child" path for Groceries, must equal the cell.
        EXPECT_EQ(imported->categoryID ? index.categoryName(imported->categoryID) : QStringLiteral("—"),
            shown[static_cast<qsizetype>(i)]);
    }
}

// Every count of the review is written as the locale groups numbers, however many lines.
TEST_F(ImportReviewTest, CountsAreGroupedAsTheLocaleWritesNumbers)
{
    // The copy gains 1,200 Savings entries that share the first 1,200 import ids but have another
    // payee and amount, so they count as duplicates by import id alone.
    Library library = store->library();
    ImportSession s;
    s.fileName = QStringLiteral("big.csv");
    s.accountID = savings.id;
    // Skipped and shortened counts are given to the session as they are; the review only reports
    // them.
    s.skippedLines = 1500;
    s.shortenedTexts = 2000;
    const Calendar calendar = clock.calendar();
    for (int i = 0; i < 2500; ++i) {
        ImportedTransaction line;
        line.id = QUuid::createUuid();
        line.date = *calendar.date(2026, 1, 1);
        line.payee = QStringLiteral("Payee");
        line.amount = Decimal(-1 - i);
        line.importID = QStringLiteral("big-%1").arg(i);
        s.items.append(line);
        if (i < 1200) {
            Transaction t;
            t.id = QUuid::createUuid();
            t.accountID = savings.id;
            t.date = line.date;
            t.payee = QStringLiteral("Else");
            t.amount = Decimal(1);
            t.importID = line.importID;
            library.transactions.push_back(t);
        }
    }
    store->replaceLibrary(library);
    const ImportReview review(s, store->library(), calendar);
    EXPECT_EQ(review.subtitle(),
        QStringLiteral("2,500 transactions found · 1,200 already in this account · 1,500 skipped (amounts too "
                       "large) · 2,000 texts shortened to 4,096 characters"));
    // 2,500 lines found less 1,200 duplicates leaves 1,300 ticked, grouped as "1,300".
    EXPECT_EQ(review.primaryTitle(), QStringLiteral("Import 1,300"));
}

// One line, one skipped and one shortened read in the singular.
TEST_F(ImportReviewTest, ASingleCountReadsInTheSingular)
{
    ImportSession s;
    s.fileName = QStringLiteral("one.csv");
    s.accountID = savings.id;
    s.skippedLines = 1;
    s.shortenedTexts = 1;
    s.items = {lines[5]};
    const ImportReview review(s, store->library(), clock.calendar());
    EXPECT_EQ(review.subtitle(),
        QStringLiteral("1 transaction found · 0 already in this account · 1 skipped (amount too large) · 1 text "
                       "shortened to 4,096 characters"));
}

// The review is built while Savings exists. Once the store deletes it, refresh with the new
// library must turn canImport off, and importInto must then add nothing and return 0.
TEST_F(ImportReviewTest, NeverImportsIntoAnAccountThatIsGone)
{
    ImportReview review(session(savings.id), store->library(), clock.calendar());
    ASSERT_TRUE(review.canImport());
    store->mutate(QStringLiteral("Delete Account"),
        [&](Library& library) { library.accounts.removeIf([&](const Account& a) { return a.id == savings.id; }); });
    review.refresh(store->library(), clock.calendar());
    EXPECT_FALSE(review.canImport());
    EXPECT_EQ(review.importInto(*store, clock.now(), clock.calendar()), 0);
    EXPECT_EQ(entriesIn(savings.id), 0);
}

// targetAccount returns the given id whenever that account exists, closed or not and of any type;
// otherwise it falls back to an open account.
TEST_F(ImportReviewTest, ProposesTheSelectedAccountOnlyWhileItExists)
{
    const LibraryIndex& index = *store->index();
    const QUuid gone = QUuid::createUuid();
    EXPECT_EQ(StatementImportAction::targetAccount(visa.id, index), visa.id);
    EXPECT_EQ(StatementImportAction::targetAccount(brokerage.id, index), brokerage.id);
    // Gone or none: the open banking account first by name.
    EXPECT_EQ(StatementImportAction::targetAccount(gone, index), chequing.id);
    EXPECT_EQ(StatementImportAction::targetAccount(std::nullopt, index), chequing.id);

    Library noBanking(QStringLiteral("CAD"));
    noBanking.accounts.push_back(visa);
    noBanking.accounts.push_back(brokerage);
    const LibraryIndex other(noBanking, clock.now(), clock.calendar());
    // With no open banking account the open brokerage account is chosen, and closed Visa is passed
    // over.
    EXPECT_EQ(StatementImportAction::targetAccount(gone, other), brokerage.id);
    Library closedOnly(QStringLiteral("CAD"));
    closedOnly.accounts.push_back(visa);
    // A library whose only account is closed gives no target, and session then yields no session
    // at all.
    EXPECT_EQ(
        StatementImportAction::targetAccount(std::nullopt, LibraryIndex(closedOnly, clock.now(), clock.calendar())),
        std::nullopt);
    EXPECT_FALSE(StatementImportAction::session(
        QStringLiteral("/x/a.csv"), lines, std::nullopt, LibraryIndex(closedOnly, clock.now(), clock.calendar()))
                     .has_value());
    // session keeps only the file name from the path, takes its account from targetAccount and
    // leaves the skipped count at 0 when none is passed.
    const std::optional<ImportSession> made
        = StatementImportAction::session(QStringLiteral("/x/May statement.QFX"), lines, std::nullopt, index);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->fileName, QStringLiteral("May statement.QFX"));
    EXPECT_EQ(made->accountID, chequing.id);
    EXPECT_EQ(made->items, lines);
    EXPECT_EQ(made->skippedLines, 0);

    // Lines left out of the file for their amount are counted on the review.
    for (const auto& [skipped, text] :
        {std::pair {1, " · 1 skipped (amount too large)"}, std::pair {3, " · 3 skipped (amounts too large)"}}) {
        const std::optional<ImportSession> counted
            = StatementImportAction::session(QStringLiteral("/x/a.csv"), lines, std::nullopt, index, skipped);
        ASSERT_TRUE(counted.has_value());
        const ImportReview review(*counted, store->library(), clock.calendar());
        EXPECT_TRUE(review.subtitle().endsWith(QString::fromUtf8(text))) << review.subtitle().toStdString();
    }
    // So are texts of the file cut to 4,096 characters.
    for (const auto& [shortened, text] : {std::pair {1, " · 1 text shortened to 4,096 characters"},
             std::pair {4, " · 4 texts shortened to 4,096 characters"}}) {
        const std::optional<ImportSession> counted
            = StatementImportAction::session(QStringLiteral("/x/a.csv"), lines, std::nullopt, index, 2, shortened);
        ASSERT_TRUE(counted.has_value());
        const ImportReview review(*counted, store->library(), clock.calendar());
        EXPECT_EQ(review.subtitle(),
            QStringLiteral("10 transactions found · 3 already in this account · 2 skipped (amounts too large)")
                + QString::fromUtf8(text));
    }
}

// load decides by extension regardless of case: ".CSV" loads, while the same bytes named ".xls"
// are refused. A QIF file with only a header and a folder named like a CSV file each give their
// own message.
TEST_F(ImportReviewTest, LoadsAStatementOrSaysWhyNot)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const DateParser dates(clock.calendar(), clock.now());
    // A successful load is reduced to "lines", so one comparison covers success and every message.
    const auto message = [&](const QString& path) {
        const auto outcome = StatementImportAction::load(path, dates);
        return std::holds_alternative<QString>(outcome) ? std::get<QString>(outcome) : QStringLiteral("lines");
    };
    EXPECT_EQ(
        message(write(QStringLiteral("a.CSV"), "Date,Payee,Amount\n2026-01-05,Shop,-4.50\n")), QStringLiteral("lines"));
    EXPECT_EQ(message(write(QStringLiteral("a.xls"), "Date,Payee,Amount\n2026-01-05,Shop,-4.50\n")),
        QStringLiteral("Choose a CSV, QIF, OFX or QFX file."));
    EXPECT_EQ(message(write(QStringLiteral("empty.qif"), "!Type:Bank\n")),
        QStringLiteral("No transactions were found in the file."));
    QDir(dir.path()).mkdir(QStringLiteral("folder.csv"));
    EXPECT_EQ(message(dir.filePath(QStringLiteral("folder.csv"))),
        QStringLiteral("The file “folder.csv” couldn’t be read (it isn’t a regular file)."));
}

TEST_F(ImportReviewTest, TheSheetFollowsTicksAndAccounts)
{
    std::unique_ptr<SheetScaffold> sheet = ImportReviewView::makeSheet(session(chequing.id), context);
    auto* view = qobject_cast<ImportReviewView*>(sheet->content());
    ASSERT_NE(view, nullptr);
    const auto subtitle = [&] { return sheet->findChild<QLabel*>(QStringLiteral("sheetSubtitle"))->text(); };
    EXPECT_EQ(sheet->sheetTitle(), QStringLiteral("Import statement.ofx"));
    EXPECT_EQ(subtitle(), QStringLiteral("10 transactions found · 3 already in this account"));
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 7"));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());

    ImportReviewModel* model = view->model();
    // Duplicate row 0 has its tick disabled; setData on it returns false and leaves the count
    // alone.
    EXPECT_FALSE(model->flags(model->index(0, ImportReviewModel::tick)) & Qt::ItemIsEnabled);
    EXPECT_TRUE(model->index(0, 0).data(ImportReviewModel::duplicateRole).toBool());
    // Payee 4 has no entry in the library, so its category shows "—".
    EXPECT_EQ(model->index(4, ImportReviewModel::category).data().toString(), QStringLiteral("—"));
    EXPECT_TRUE(model->setData(model->index(4, ImportReviewModel::tick), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(model->index(0, ImportReviewModel::tick), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 6"));
    // By keyboard: the arrows move to a row and Space ticks it again, then off.
    auto* table = view->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    // The current cell is in the payee column, so Space toggles the row's tick from a column other
    // than the tick column.
    table->setCurrentIndex(model->index(0, ImportReviewModel::payee));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(table, Qt::Key_Down);
    }
    ASSERT_EQ(table->currentIndex().row(), 4);
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 7"));
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 6"));

    const QList<PickerEntry> entries = view->accountPicker()->listed();
    const auto savingsEntry = std::find_if(
        entries.begin(), entries.end(), [&](const PickerEntry& e) { return e.id == std::optional(savings.id); });
    ASSERT_NE(savingsEntry, entries.end());
    // pick takes a position in the picker's list, so the Savings entry's index is found first.
    view->accountPicker()->pick(static_cast<int>(savingsEntry - entries.begin()));
    EXPECT_EQ(subtitle(), QStringLiteral("10 transactions found · 0 already in this account"));
    // Savings has no duplicates, and only row 4, unticked by hand, stays out: 10 - 1 = 9.
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 9"));

    sheet->primaryButton()->click();
    // settle lets the import started by the click reach the store before the entries are counted.
    settle();
    EXPECT_EQ(entriesIn(savings.id), 9);
    EXPECT_EQ(entriesIn(chequing.id), 3);
}

// "Import 1,000" becoming "Import 999" as a line is unticked leaves Cancel where it was.
TEST_F(ImportReviewTest, CancelStaysPutAsTheCountRetitlesImport)
{
    ImportSession s = session(savings.id);
    s.items.clear();
    for (int i = 0; i < 1000; ++i) {
        ImportedTransaction line = lines[0];
        line.id = QUuid::createUuid();
        line.amount = Decimal(-(i + 1));
        line.importID = QStringLiteral("many-%1").arg(i);
        s.items.append(line);
    }
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // release hands the sheet to the layout, which parents it to the dialog for the rest of the
    // test.
    SheetScaffold* sheet = ImportReviewView::makeSheet(s, context).release();
    layout->addWidget(sheet);
    dialog.show();
    settle();
    const auto where
        = [&dialog](const QWidget* widget) { return QRect(widget->mapTo(&dialog, QPoint()), widget->size()); };
    ASSERT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 1,000"));
    const QRect before = where(sheet->cancelButton());
    ImportReviewModel* model = qobject_cast<ImportReviewView*>(sheet->content())->model();
    // Unticking row 3 drops the count by one, shortening the button text from "Import 1,000" to
    // "Import 999".
    model->setData(model->index(3, ImportReviewModel::tick), Qt::Unchecked, Qt::CheckStateRole);
    settle();
    ASSERT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 999"));
    EXPECT_EQ(where(sheet->cancelButton()), before);
}

// The review's table shares its width as every table does: the largest amount and the dates
// whole, the payee and the category giving way, every column in view at the sheet's width.
TEST_F(ImportReviewTest, TheTableKeepsTheLargestAmountWholeBesideALongPayee)
{
    ImportedTransaction hostile = lines[3];
    hostile.id = QUuid::createUuid();
    hostile.payee = QStringLiteral("Joint Savings &<b>x</b> Emergency Fund ").repeated(6).left(200);
    hostile.amount = *Decimal::parse("-999999999999.99");
    hostile.importID = QStringLiteral("fit-hostile");
    lines.append(hostile);
    std::unique_ptr<SheetScaffold> sheet = ImportReviewView::makeSheet(session(savings.id), context);
    sheet->show();
    events::settle();
    auto* table = sheet->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    auto* fit = table->findChild<TableColumns*>();
    ASSERT_NE(fit, nullptr);
    const QHeaderView* header = table->horizontalHeader();
    const QString amount = table->model()->index(10, ImportReviewModel::amount).data().toString();
    // The amount column must be wider than the largest amount's text, so that figure is never cut.
    EXPECT_GT(header->sectionSize(ImportReviewModel::amount), table->fontMetrics().horizontalAdvance(amount));
    for (const int section : {int(ImportReviewModel::date), int(ImportReviewModel::amount)}) {
        // figureWidth gives the least width a figure column needs, and the date and amount
        // sections must get at least that.
        EXPECT_GE(header->sectionSize(section), fit->figureWidth(section)) << section;
    }
    // The header's total length fits the viewport, so every column is in view without scrolling.
    EXPECT_LE(header->length(), table->viewport()->width());
    // The payee column is narrower than its text, so it is the payee that gave way, shown elided
    // at the right.
    EXPECT_LT(header->sectionSize(ImportReviewModel::payee), table->fontMetrics().horizontalAdvance(hostile.payee));
    EXPECT_EQ(table->textElideMode(), Qt::ElideRight);
}
