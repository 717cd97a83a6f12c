/*
 * Drives the reports screen through the context and store from LibraryViewFixture: the report
 * list, range picker, roll-up switch, title, description, the grid's model, CSV export and the
 * chart. Each test builds a shown view with makeView and calls settle after each change, so that
 * queued updates land before the checks run. Exports go through either a replaceable save-path
 * chooser or the desktop panel answered by PanelAnswer, and a swappable file writer lets a test
 * make a write fail.
 */
#include "LibraryViewFixture.h"
#include "PanelAnswer.h"
#include "core/FullDiskWriter.h"
#include "core/IndexTestLibrary.h"

#include "frame/AppState.h"
#include "kit/BarChart.h"
#include "kit/Metric.h"
#include "reports/ReportChart.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportTableModel.h"
#include "reports/ReportsView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tobaru;

namespace
{

class ReportsViewTest : public LibraryViewFixture
{
protected:
    std::unique_ptr<ReportsView> makeView()
    {
        auto view = std::make_unique<ReportsView>(context);
        // The view is sized and shown because isVisible is only true for shown widgets, and settle
        // lets the first load finish.
        view->resize(1200, 900);
        view->show();
        settle();
        return view;
    }

    void emptyTheLibrary()
    {
        // Swaps in an empty library in CAD with no file behind it, then settles so the view
        // redraws.
        store->replaceLibrary(Library(QStringLiteral("CAD")), std::nullopt);
        settle();
    }
};

TEST_F(ReportsViewTest, FirstLaunchShowsSpendingByCategoryForTheYearToDateGrouped)
{
    auto view = makeView();
    EXPECT_EQ(view->report(), ReportKind::spendingByCategory);
    EXPECT_EQ(view->range(), DateRangePreset::yearToDate);
    EXPECT_TRUE(view->rollUp());
    EXPECT_EQ(view->reportList()->currentRow(), 0);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Spending by Category"));
    EXPECT_TRUE(view->descriptionLabel()->text().startsWith(QStringLiteral("Year to Date \u00B7 ")));
    EXPECT_EQ(view->rangePicker()->currentText(), QStringLiteral("Year to Date"));
}

// The switch belongs to two reports, the range picker to all but net worth and the portfolio; a
// disabled picker keeps its range for the next report.
TEST_F(ReportsViewTest, SwitchAndRangeFollowTheReport)
{
    auto view = makeView();
    view->setRange(DateRangePreset::last3Months);
    for (const ReportKind kind : allCases<ReportKind>()) {
        // Relies on the rows of the list following the order of ReportKind.
        view->reportList()->setCurrentRow(static_cast<int>(kind));
        settle();
        EXPECT_EQ(view->report(), kind);
        EXPECT_EQ(
            view->rollUpSwitch()->isVisible(), kind == ReportKind::spendingByCategory || kind == ReportKind::cashFlow)
            << rawName(kind);
        const bool ranged = kind != ReportKind::netWorth && kind != ReportKind::portfolio;
        EXPECT_EQ(view->rangePicker()->isEnabled(), ranged) << rawName(kind);
        EXPECT_EQ(view->titleLabel()->text(), title(kind));
        // The range stays Last 3 Months even for reports whose picker is disabled.
        EXPECT_EQ(view->range(), DateRangePreset::last3Months);
        const QString description = view->descriptionLabel()->text();
        if (kind == ReportKind::netWorth) {
            EXPECT_EQ(description, QStringLiteral("Last 12 Months"));
        } else if (kind == ReportKind::portfolio) {
            EXPECT_EQ(description, QStringLiteral("As of today"));
        } else {
            EXPECT_TRUE(description.startsWith(QStringLiteral("Last 3 Months \u00B7 "))) << description.toStdString();
        }
    }
}

TEST_F(ReportsViewTest, ChoicesPersistButTheSwitchStartsOnAgain)
{
    {
        auto view = makeView();
        view->reportList()->setCurrentRow(static_cast<int>(ReportKind::cashFlow));
        view->rangePicker()->setCurrentIndex(static_cast<int>(DateRangePreset::allTime));
        // setCurrentIndex alone does not emit activated in Qt, so the signal is sent here to stand
        // for a user's pick.
        emit view->rangePicker()->activated(static_cast<int>(DateRangePreset::allTime));
        view->rollUpSwitch()->setChecked(false);
        EXPECT_FALSE(view->rollUp());
        // Clearing the list's selection keeps the report.
        view->reportList()->setCurrentRow(-1);
        EXPECT_EQ(view->report(), ReportKind::cashFlow);
        EXPECT_EQ(view->reportList()->currentRow(), static_cast<int>(ReportKind::cashFlow));
    }
    // The second view reads the choices the first one stored, except the roll-up switch, which
    // comes back checked.
    auto view = makeView();
    EXPECT_EQ(view->report(), ReportKind::cashFlow);
    EXPECT_EQ(view->range(), DateRangePreset::allTime);
    EXPECT_TRUE(view->rollUp());
    EXPECT_TRUE(view->rollUpSwitch()->isChecked());
}

// The grid is a model over the table's rows: money in numeric columns, share counts as
// quantities, totals in bold, negatives red.
TEST_F(ReportsViewTest, TheGridShowsTheReportsTable)
{
    auto view = makeView();
    // The tester checks the model's consistency on every change; Warning mode logs a failure
    // instead of aborting.
    QAbstractItemModelTester tester(view->tableModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    for (const ReportKind kind : allCases<ReportKind>()) {
        view->setReport(kind);
        settle();
        EXPECT_EQ(view->tableModel()->table(), view->table()) << rawName(kind);
    }
    view->setReport(ReportKind::cashFlow);
    settle();
    ReportTableModel* model = view->tableModel();
    const int last = model->rowCount() - 1;
    EXPECT_EQ(model->index(last, 0).data().toString(), QStringLiteral("Net Cash Flow"));
    EXPECT_EQ(model->index(last, 0).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
    EXPECT_EQ(model->index(1, 0).data(Qt::FontRole).value<QFont>().weight() == QFont::DemiBold, false);
    // The row after the OUTFLOWS title is the first outflow, Rent at −1500. Its cell is shown with
    // a minus and a currency sign, has a foreground colour and is right-aligned.
    const int outflow = static_cast<int>(view->table().rows.indexOf(QStringList {"OUTFLOWS", ""})) + 1;
    const QModelIndex amount = model->index(outflow, 1);
    EXPECT_TRUE(amount.data().toString().startsWith(u'-')) << amount.data().toString().toStdString();
    EXPECT_TRUE(amount.data().toString().contains(u'$'));
    EXPECT_TRUE(amount.data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(amount.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    // Selected rows copy as they are shown.
    view->tableView()->selectRow(last);
    // Copied cells are joined by tabs and use the displayed text, currency sign included.
    EXPECT_EQ(view->selectedText(), QStringLiteral("Net Cash Flow\t") + model->index(last, 1).data().toString());

    view->setReport(ReportKind::portfolio);
    settle();
    ASSERT_GT(model->rowCount(), 0);
    // Column 2 of the portfolio holds shares and column 3 holds a price.
    const QString shares = model->index(0, 2).data().toString();
    EXPECT_FALSE(shares.contains(u'$')) << shares.toStdString();
    EXPECT_TRUE(model->index(0, 3).data().toString().contains(u'$'));
}

TEST_F(ReportsViewTest, ExportWritesTheTableOwnerOnlyUnderTheReportsTitle)
{
    auto view = makeView();
    view->setReport(ReportKind::incomeExpense);
    settle();
    QString proposed;
    const QString path = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("out.csv"));
    view->setSavePathChooser([&](QWidget*, const QString& suggested) {
        proposed = suggested;
        return path;
    });
    view->exportAction()->trigger();
    // The suggested name is the report's title plus ".csv".
    EXPECT_EQ(proposed, QStringLiteral("Income & Expense.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), view->table().csv());
    struct stat info {
    };
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    // Mode 0600 means only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(appState->alertMessage());

    // Cancelled: nothing written, nothing said.
    QFile::remove(path);
    // An empty path from the chooser counts as cancelled.
    view->setSavePathChooser([](QWidget*, const QString&) { return QString(); });
    view->exportCSV();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(appState->alertMessage());
}

// The panel is the desktop's own: a name typed without ".csv" gets it, a write that fails says why
// in one sentence under the error icon, and the next panel opens where the last export went
// well rather than where it failed.
TEST_F(ReportsViewTest, ExportPanelAddsTheExtensionAndKeepsTheLastFolderThatWorked)
{
    auto view = makeView();
    view->setReport(ReportKind::incomeExpense);
    settle();
    const QDir home(qEnvironmentVariable("HOME"));
    const QString good = home.filePath(QStringLiteral("Good"));
    const QString full = home.filePath(QStringLiteral("Full"));
    ASSERT_TRUE(QDir().mkpath(good));
    ASSERT_TRUE(QDir().mkpath(full));

    PanelAnswer first;
    // The name is given without ".csv", and the file is expected to appear with the extension
    // added.
    first.answerNext(good + QStringLiteral("/Budget"));
    view->exportAction()->trigger();
    settle();
    ASSERT_TRUE(first.answered);
    EXPECT_FALSE(QFile::exists(good + QStringLiteral("/Budget")));
    QFile written(good + QStringLiteral("/Budget.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), view->table().csv());
    EXPECT_FALSE(first.alertShown);

    // From here on, writes fail with the no-space error quoted in the alert title.
    view->setFileWriter(std::make_shared<FullDiskWriter>());
    PanelAnswer failed;
    failed.expectAlert = true;
    failed.answerNext(full + QStringLiteral("/Budget"));
    view->exportCSV();
    settle();
    ASSERT_TRUE(failed.alertShown);
    EXPECT_EQ(failed.alertIcon, Alert::Icon::critical);
    EXPECT_EQ(failed.alertTitle, QStringLiteral("“Budget.csv” couldn’t be written (No space left on device)."));
    EXPECT_FALSE(appState->alertMessage());
    EXPECT_FALSE(QFile::exists(full + QStringLiteral("/Budget.csv")));

    PanelAnswer next;
    // Answering with an empty string cancels the panel; folder records where it opened.
    next.answerNext(QString());
    view->exportCSV();
    settle();
    ASSERT_TRUE(next.answered);
    EXPECT_EQ(next.folder, good);
}

// "No Data" only where a report has nothing to draw; the figures read zero instead.
TEST_F(ReportsViewTest, EmptyReportsShowNoDataOrZeroFigures)
{
    auto view = makeView();
    emptyTheLibrary();
    for (const ReportKind kind : allCases<ReportKind>()) {
        view->setReport(kind);
        settle();
        ReportChart* chart = view->chart();
        ASSERT_TRUE(chart);
        // Only these three reports show the empty state; the others draw their figures at zero.
        const bool emptyState = kind == ReportKind::spendingByCategory || kind == ReportKind::spendingByPayee
            || kind == ReportKind::portfolio;
        EXPECT_EQ(chart->showsEmptyState(), emptyState) << rawName(kind);
        for (Metric* metric : chart->metrics()) {
            EXPECT_TRUE(metric->amount().isZero()) << rawName(kind);
        }
    }
    view->setReport(ReportKind::cashFlow);
    settle();
    EXPECT_EQ(view->chart()->metrics().size(), 3);
    view->setReport(ReportKind::tax);
    settle();
    EXPECT_EQ(view->chart()->metrics().size(), 2);
}

// A library that begins this year has nothing in last year: no report takes in what is dated at
// its first instant, and the subtitle names the year asked for.
TEST_F(ReportsViewTest, LastYearBeforeTheDataIsEmptyInEveryReport)
{
    const Calendar calendar = clock.calendar();
    const Instant newYear = *calendar.date(2026, 1, 1);
    test::IndexTestLibrary lib;
    const QUuid chequing = lib.account(QStringLiteral("Chequing"), AccountType::chequing, Decimal(500), newYear);
    const QUuid home = lib.category(QStringLiteral("Home"));
    const QUuid salary = lib.category(QStringLiteral("Salary"), CategoryKind::income);
    // Every category is tax-related, so the tax report would list these entries if any fell in
    // range.
    for (std::size_t i = 0; i < lib.library.categories.size(); ++i) {
        lib.library.categories.modify(i, [](Category& c) { c.isTaxRelated = true; });
    }
    lib.add(chequing, newYear, "-1675", QStringLiteral("Landlord"), home);
    lib.add(chequing, newYear, "3000", QStringLiteral("Employer"), salary);
    lib.add(chequing, *calendar.date(2026, 2, 10), "-40", QStringLiteral("Hardware"), home);
    store->replaceLibrary(lib.library);

    auto view = makeView();
    view->setRange(DateRangePreset::lastYear);
    // Computed apart from the view, so the description is compared with an independent interval.
    const DateInterval lastYear = tobaru::interval(DateRangePreset::lastYear, clock.now(), calendar);
    for (const ReportKind kind : allCases<ReportKind>()) {
        if (!usesDateRange(kind)) {
            continue;
        }
        SCOPED_TRACE(rawName(kind));
        view->setReport(kind);
        settle();
        EXPECT_EQ(view->descriptionLabel()->text(),
            ReportPeriod::description(kind, DateRangePreset::lastYear, lastYear, calendar, Formatting()));
        const ReportTable table = view->table();
        for (const QStringList& row : table.rows) {
            for (const int column : table.numericColumns) {
                // Section titles leave their amounts empty.
                EXPECT_TRUE(
                    row[column].isEmpty() || Decimal::parse(QStringView(row[column])).value_or(Decimal(1)).isZero())
                    << row.join(u',').toStdString();
            }
        }
        ReportChart* chart = view->chart();
        for (const Metric* metric : chart->metrics()) {
            EXPECT_TRUE(metric->amount().isZero()) << metric->amount().toString();
        }
        EXPECT_TRUE(chart->items().isEmpty());
        if (kind == ReportKind::incomeExpense) {
            // Income & Expense also draws bars, and each of their values must be zero.
            for (const BarChart::Series& series : chart->bars()->series()) {
                for (const double value : series.values) {
                    EXPECT_EQ(value, 0) << series.name.toStdString();
                }
            }
        }
    }
}

// An edit elsewhere redraws the open report.
TEST_F(ReportsViewTest, AChangeToTheLibraryRedrawsTheReport)
{
    auto view = makeView();
    view->setReport(ReportKind::spendingByPayee);
    view->setRange(DateRangePreset::allTime);
    settle();
    EXPECT_FALSE(view->chart()->showsEmptyState());
    emptyTheLibrary();
    // emptyTheLibrary settles, so the store's change has reached the view before these checks run.
    EXPECT_TRUE(view->chart()->showsEmptyState());
    EXPECT_EQ(view->tableModel()->rowCount(), 0);
}

} // namespace
