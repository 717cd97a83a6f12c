#include "OnShow.h"
#include "ScrolledAsDrawn.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Screen.h"
#include "investing/InvestingView.h"
#include "investing/SecurityInspector.h"
#include "kit/Card.h"
#include "kit/FittedLabel.h"
#include "kit/Metric.h"
#include "kit/SegmentedPicker.h"
#include "kit/TableColumns.h"
#include "ops/SampleLibrary.h"
#include "reports/ReportChart.h"
#include "reports/ReportsView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <optional>

using namespace tobaru;

namespace
{

using events::settle;

const QString longName = QStringLiteral("Joint Savings & <b>Emergency</b> Fund ").repeated(6).left(200);
const QString markup = QStringLiteral("&<b>x</b>");

Decimal amount(const char* text)
{
    return *Decimal::parse(std::string_view(text));
}

// The sample library with the largest figures and the longest names a person could type: a
// chequing account with a 200-character name whose register holds ±999,999,999,999.99, and a
// reminder, a goal and a budget line of the same size.
Library hostileSample(Instant now, QUuid& chequingID)
{
    Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    for (std::size_t i = 0; i < library.accounts.size(); ++i) {
        if (library.accounts[i].type == AccountType::chequing && chequingID.isNull()) {
            chequingID = library.accounts[i].id;
            library.accounts.modify(i, [](Account& account) { account.name = longName; });
        }
    }
    std::optional<QUuid> expense;
    for (const Category& category : library.categories) {
        if (category.kind == CategoryKind::expense && !category.parentID && !expense) {
            expense = category.id;
        }
    }
    Transaction deposit;
    deposit.id = QUuid::createUuid();
    deposit.accountID = chequingID;
    deposit.date = now.addingSeconds(-40 * 86'400);
    deposit.payee = markup;
    deposit.amount = amount("999999999999.99");
    deposit.memo = markup;
    Transaction payment = deposit;
    payment.id = QUuid::createUuid();
    payment.date = now.addingSeconds(-20 * 86'400);
    payment.payee = longName;
    payment.amount = -deposit.amount;
    payment.categoryID = expense;
    library.transactions.append(deposit);
    library.transactions.append(payment);
    library.scheduled.modify(0, [&](ScheduledTransaction& reminder) {
        reminder.payee = longName;
        reminder.amount = payment.amount;
    });
    library.goals.modify(0, [](SavingsGoal& goal) {
        goal.name = longName;
        goal.target = amount("999999999999.99");
        goal.saved = amount("999999999999.98");
    });
    library.budget.insert(*expense, amount("999999999999.99"));
    return library;
}

// A label shows no more than its width: a figure is whole, in its compact form, or visibly cut.
void expectLabelsFit(const QWidget& screen)
{
    for (const QLabel* label : screen.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&screen) || label->wordWrap() || label->text().isEmpty()
            || label->textFormat() == Qt::RichText) {
            continue;
        }
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(needed, label->contentsRect().width() + 1)
            << label->metaObject()->className() << " " << label->objectName().toStdString() << " "
            << label->text().left(60).toStdString();
    }
}

// Cards lie inside the screen, side by side or one above the other, never over each other.
void expectCardsFit(const QWidget& screen)
{
    const QList<Card*> cards = screen.findChildren<Card*>();
    for (const Card* card : cards) {
        if (!card->isVisibleTo(&screen)) {
            continue;
        }
        const QRect inScreen(card->mapTo(&screen, QPoint(0, 0)), card->size());
        EXPECT_GE(inScreen.left(), 0) << card->title().toStdString();
        EXPECT_LE(inScreen.right(), screen.width()) << card->title().toStdString();
        for (const Card* other : cards) {
            if (other != card && other->parentWidget() == card->parentWidget() && other->isVisibleTo(&screen)) {
                EXPECT_FALSE(card->geometry().intersects(other->geometry()))
                    << card->title().toStdString() << " / " << other->title().toStdString();
            }
        }
    }
}

// A page of cards or fields never scrolls sideways.
void expectPagesFit(const QWidget& screen)
{
    for (const QScrollArea* page : screen.findChildren<QScrollArea*>()) {
        if (page->isVisibleTo(&screen) && qobject_cast<const QAbstractItemView*>(page) == nullptr) {
            EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0)
                << page->objectName().toStdString() << " "
                << (page->widget() ? page->widget()->metaObject()->className() : "");
        }
    }
}

// A screen's large figures show whole or in their compact form, never cut, at the smallest window.
void expectMetricsWhole(const QWidget& screen)
{
    for (const Metric* metric : screen.findChildren<Metric*>()) {
        if (metric->isVisibleTo(&screen)) {
            EXPECT_FALSE(metric->shownText().endsWith(QStringLiteral("…")))
                << metric->titleText().toStdString() << " " << metric->shownText().toStdString();
        }
    }
}

// Every table keeps its figures whole; `allColumns` also asks that no column scrolls out of view.
void expectTablesFit(const QWidget& screen, bool allColumns)
{
    for (const TableColumns* fit : screen.findChildren<TableColumns*>()) {
        auto* view = qobject_cast<QAbstractItemView*>(fit->parent());
        if (!view || !view->isVisibleTo(&screen)) {
            continue;
        }
        const QHeaderView* header = fit->header();
        for (const TableColumns::Column& column : fit->columns()) {
            if (column.kind == TableColumns::Kind::figure) {
                EXPECT_GE(header->sectionSize(column.section), fit->figureWidth(column.section))
                    << view->objectName().toStdString() << " column " << column.section;
            }
        }
        if (allColumns) {
            EXPECT_LE(header->length(), view->viewport()->width()) << view->objectName().toStdString();
        }
        // A table scrolls sideways only once its text columns have given way to their floor.
        if (header->length() > view->viewport()->width()) {
            for (const TableColumns::Column& column : fit->columns()) {
                if (column.kind == TableColumns::Kind::text) {
                    EXPECT_LE(header->sectionSize(column.section), TableColumns::floorOf(column, fit->textFloor()))
                        << view->objectName().toStdString() << " column " << column.section;
                }
            }
        }
    }
}

// What a metric's figure reads as painted.
QString figureAsRead(const Metric& metric)
{
    const auto* figure = metric.findChild<QLabel*>(QStringLiteral("metricFigure"));
    return figure && figure->isVisibleTo(metric.window()) ? onshow::asRead(*figure) : QStringLiteral("[no figure]");
}

// A cell of a table as a person reads it: nothing where none of it is drawn, else its text as
// the delegate draws it in its column (ending in "…" where the column is too narrow), with
// "[cut]" where the edge of what is drawn cuts it.
QString cellAsRead(const QTableView& grid, const QModelIndex& index)
{
    const QWidget& viewport = *grid.viewport();
    const QRect cell = grid.visualRect(index);
    QRegion drawn = QRegion(cell) & viewport.rect();
    if (!viewport.mask().isEmpty()) {
        drawn &= viewport.mask();
    }
    const QRect shown = onshow::shownPart(viewport);
    drawn &= shown.translated(-viewport.mapTo(viewport.window(), QPoint(0, 0)));
    if (drawn.isEmpty()) {
        return {};
    }
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid.font());
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QString text = metrics.elidedText(index.data().toString(), Qt::ElideRight, cell.width() - 2 * margin);
    const int width = metrics.horizontalAdvance(text);
    const bool right = (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0;
    const int left = right ? cell.right() - margin - width + 1 : cell.left() + margin;
    const QRect painted(left, cell.top(), width, cell.height());
    return drawn.boundingRect().left() <= painted.left() && painted.right() <= drawn.boundingRect().right()
        ? text
        : text + QStringLiteral("[cut]");
}

// Each caption and figure, card title and table header of a screen as painted, with what cuts it:
// a caption, a figure, a card's title or a header that does not read whole; figures of one row
// (the same line of the window, the same design size) that differ in size; a report table's cell
// that does not read whole with a gap beside it (a label may end in "…" in a table that shows
// every column).
// A label as a person reads it in a table: whole, or its start, at least a letter of it, and "…".
bool readsWholeOrCut(const QString& read, const QString& text)
{
    return read == text || (read.size() > 1 && read.endsWith(u'…') && text.startsWith(read.chopped(1)));
}

QStringList unreadTexts(const QWidget& screen)
{
    QStringList faults;
    // Whole in its own box, and no ancestor cuts it at either side (one scrolled out of view
    // below or above is read when it is scrolled to).
    const auto whole = [](const QLabel& label, const QString& full) {
        const QRect shown = onshow::shownPart(label);
        const QPoint start = label.mapTo(label.window(), label.contentsRect().topLeft());
        const int needed = label.fontMetrics().horizontalAdvance(full);
        return label.text() == full && needed <= label.contentsRect().width() && shown.left() <= start.x()
            && start.x() + needed <= shown.right() + 1;
    };
    // Figures by the line they stand on and their design size.
    QMap<std::pair<int, int>, QList<const Metric*>> rows;
    for (const Metric* metric : screen.findChildren<Metric*>()) {
        if (!metric->isVisibleTo(&screen)) {
            continue;
        }
        const auto* caption = metric->findChild<FittedLabel*>();
        if (caption && !whole(*caption, caption->fullText())) {
            faults.append(
                QStringLiteral("caption \"%1\" reads \"%2\"").arg(caption->fullText(), onshow::asRead(*caption)));
        }
        // A figure's line is as tall as its design size.
        const auto* label = metric->findChild<QLabel*>(QStringLiteral("metricFigure"));
        if (!whole(*label, metric->amountText())) {
            faults.append(QStringLiteral("figure of %1 reads \"%2\"").arg(metric->titleText(), onshow::asRead(*label)));
        }
        rows[{label->mapTo(label->window(), QPoint(0, 0)).y(), label->height()}].append(metric);
    }
    for (const QList<const Metric*>& row : std::as_const(rows)) {
        QStringList sizes;
        QSet<qreal> points;
        for (const Metric* metric : row) {
            const qreal point = metric->findChild<QLabel*>(QStringLiteral("metricFigure"))->font().pointSizeF();
            sizes.append(QStringLiteral("%1 %2pt").arg(metric->shownText()).arg(point));
            points.insert(point);
        }
        if (points.size() > 1) {
            faults.append(QStringLiteral("one row of figures in several sizes: ") + sizes.join(u", "));
        }
    }
    // Each card's title as painted, its card scrolled into view; the pages are left as they were.
    QList<std::pair<QScrollBar*, int>> scrolled;
    for (QScrollArea* page : screen.findChildren<QScrollArea*>()) {
        scrolled.append({page->verticalScrollBar(), page->verticalScrollBar()->value()});
        scrolled.append({page->horizontalScrollBar(), page->horizontalScrollBar()->value()});
    }
    for (const Card* card : screen.findChildren<Card*>()) {
        if (!card->isVisibleTo(&screen)) {
            continue;
        }
        auto* title = card->findChild<FittedLabel*>(QStringLiteral("cardTitle"));
        if (!title || title->fullText() != card->title() || !title->isVisibleTo(card)) {
            faults.append(QStringLiteral("card \"%1\" shows no title").arg(card->title()));
            continue;
        }
        for (QWidget* up = card->parentWidget(); up; up = up->parentWidget()) {
            if (auto* page = qobject_cast<QScrollArea*>(up)) {
                page->ensureWidgetVisible(title, 0, 0);
            }
        }
        if (!whole(*title, card->title())) {
            faults.append(QStringLiteral("card \"%1\" reads \"%2\"").arg(card->title(), onshow::asRead(*title)));
        }
    }
    for (const auto& [bar, value] : scrolled) {
        bar->setValue(value);
    }
    for (const QTableView* grid : screen.findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(&screen) || !grid->model()) {
            continue;
        }
        const QHeaderView* header = grid->horizontalHeader();
        const QAbstractItemModel& model = *grid->model();
        const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // A crowded table (its text columns below their least) gives way to its figures first.
        bool crowded = false;
        if (const auto* fit = grid->findChild<TableColumns*>()) {
            for (const TableColumns::Column& column : fit->columns()) {
                crowded = crowded
                    || (column.kind == TableColumns::Kind::text
                        && header->sectionSize(column.section) < column.minimum);
            }
        }
        for (int section = 0; section < model.columnCount() && !crowded; ++section) {
            const QString text = model.headerData(section, Qt::Horizontal).toString();
            if (header->isHidden() || header->isSectionHidden(section) || text.isEmpty()) {
                continue;
            }
            const QVariant font = model.headerData(section, Qt::Horizontal, Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header->font());
            const int needed = metrics.horizontalAdvance(text) + 2 * margin + TableColumns::figurePadding;
            if (header->sectionSize(section) < needed) {
                faults.append(QStringLiteral("%1 header \"%2\": %3 px for %4")
                                  .arg(grid->objectName(), text)
                                  .arg(header->sectionSize(section))
                                  .arg(needed));
            }
        }
        if (grid->objectName() != QStringLiteral("reportTable")) {
            continue;
        }
        const int cellMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        // Labels end in "…" only where that brings every column into view.
        const bool allInView = grid->horizontalScrollBar()->maximum() == 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex index = model.index(row, column);
                const bool figure
                    = (model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0;
                if (allInView && !figure) {
                    const QString read = cellAsRead(*grid, index);
                    if (!read.isNull() && !readsWholeOrCut(read, index.data().toString())) {
                        faults.append(
                            QStringLiteral("report label \"%1\" reads \"%2\"").arg(index.data().toString(), read));
                    }
                    continue;
                }
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid->font());
                const QString text = index.data().toString();
                const int needed = metrics.horizontalAdvance(text) + 2 * cellMargin + TableColumns::figurePadding;
                if (!text.isEmpty() && grid->columnWidth(column) < needed) {
                    faults.append(QStringLiteral("report cell \"%1\": %2 px for %3")
                                      .arg(text)
                                      .arg(grid->columnWidth(column))
                                      .arg(needed));
                }
            }
        }
    }
    return faults;
}

} // namespace

class SmallWindowTest : public ShellFixture
{
protected:
    // The window at its smallest over `library`.
    MainWindow* startSmall(const Library& library)
    {
        writeOpenLibrary(library);
        TobaruApp& app = startApp();
        EXPECT_TRUE(started);
        app.showMainWindow();
        state = app.appState();
        store = app.store();
        MainWindow* window = app.mainWindow();
        window->resize(window->minimumSize());
        settle();
        return window;
    }

    MainWindow* startSmall()
    {
        MainWindow* window = startSmall(hostileSample(now, chequingID));
        // The hostile names reach the window as they were written.
        const Account* chequing = store->library().accounts.findById(chequingID);
        EXPECT_EQ(chequing ? chequing->name : QString(), longName);
        for (const Account& account : store->library().accounts) {
            if (account.type == AccountType::creditCard && !account.isClosed && otherID.isNull()) {
                otherID = account.id;
            }
        }
        return window;
    }

    Screen* show(MainWindow* window, const SidebarItem& item)
    {
        state->setSelection(item);
        settle();
        return window->contentView()->detailView()->currentScreen();
    }

    struct ScreenCase {
        SidebarItem item;
        // The screen's cards and labels fit, and its tables show every column.
        bool fits;
        // The sidebar keeps its place and width.
        bool keepsSidebar = true;
    };

    // Every screen of the window, the hostile account's register among them.
    QList<ScreenCase> screenCases() const
    {
        using Kind = SidebarItem::Kind;
        return {
            {SidebarItem::account(otherID), true},
            // Three figures of 999,999,999,999.99 and a date leave the text columns too little
            // room even at their floor: this register scrolls, its figures whole.
            {SidebarItem::account(chequingID), false},
            {SidebarItem::overview(Kind::budget), true},
            {SidebarItem::overview(Kind::bills), true},
            {SidebarItem::overview(Kind::goals), true},
            {SidebarItem::overview(Kind::dashboard), true},
            {SidebarItem::overview(Kind::reports), false},
            {SidebarItem::overview(Kind::categories), true},
            {SidebarItem::overview(Kind::investing), true},
        };
    }

    static void expectScreenFits(const MainWindow* window, const QWidget& screen, const ScreenCase& c)
    {
        // No screen asks the window for more than its declared minimum.
        EXPECT_EQ(window->size(), QSize(980, 620));
        // Every table keeps its figures whole, the hostile ones included.
        expectTablesFit(screen, c.fits);
        // No page scrolls sideways.
        expectPagesFit(screen);
        if (c.fits) {
            expectLabelsFit(screen);
            expectCardsFit(screen);
            expectMetricsWhole(screen);
        }
    }

    QUuid chequingID;
    // An account of the sample with everyday figures.
    QUuid otherID;
    AppState* state = nullptr;
    LibraryStore* store = nullptr;
};

TEST_F(SmallWindowTest, AtTheDeclaredMinimumEveryScreenFitsWithTheLargestFiguresAndNames)
{
    MainWindow* window = startSmall();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->minimumSize(), QSize(980, 620));
    ASSERT_FALSE(otherID.isNull());
    QWidget* sidebar = window->contentView()->sidebar();
    std::optional<QRect> sidebarPlace;
    for (const ScreenCase& c : screenCases()) {
        Screen* screen = show(window, c.item);
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE(screen->objectName().toStdString());
        // Screens with toolbar items and screens without leave the sidebar where it was.
        const QRect place(sidebar->mapTo(window, QPoint(0, 0)), sidebar->size());
        if (c.keepsSidebar) {
            EXPECT_EQ(place, sidebarPlace.value_or(place));
            sidebarPlace = place;
        }
        expectScreenFits(window, *screen, c);
    }
}

// A window made small after it was large lays its screens out again for the width it has:
// nothing keeps a width, a column count or a size it took at the larger size.
TEST_F(SmallWindowTest, AfterShrinkingFromALargeWindowEveryScreenFits)
{
    MainWindow* window = startSmall();
    ASSERT_NE(window, nullptr);
    const QList<ScreenCase> cases = screenCases();
    // Each screen is shown large, then the window shrinks under it.
    for (const ScreenCase& c : cases) {
        window->resize(1600, 1000);
        settle();
        Screen* screen = show(window, c.item);
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE("shrunk while shown: " + screen->objectName().toStdString());
        window->resize(980, 620);
        settle();
        expectScreenFits(window, *screen, c);
    }
    // Every screen was laid out large, then each is shown again in the small window.
    window->resize(1600, 1000);
    settle();
    for (const ScreenCase& c : cases) {
        show(window, c.item);
    }
    window->resize(980, 620);
    settle();
    for (const ScreenCase& c : cases) {
        Screen* screen = show(window, c.item);
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE("shown after the shrink: " + screen->objectName().toStdString());
        expectScreenFits(window, *screen, c);
    }
}

// A month with nothing spent yet: its totals share the row with a long-titled card and still
// show whole or compact, never cut.
TEST_F(SmallWindowTest, TheBudgetOfAQuietMonthShowsItsTotalsWhole)
{
    MainWindow* window = startSmall();
    ASSERT_NE(window, nullptr);
    Screen* screen = show(window, SidebarItem::overview(SidebarItem::Kind::budget));
    auto* next = screen->findChild<QAbstractButton*>(QStringLiteral("nextMonth"));
    ASSERT_NE(next, nullptr);
    next->click();
    settle();
    expectMetricsWhole(*screen);
    // Nothing spent: both totals show, whole or in their compact form.
    int actuals = 0;
    for (const Metric* metric : screen->findChildren<Metric*>()) {
        actuals += metric->titleText().compare(QStringLiteral("Actual"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    EXPECT_EQ(actuals, 2);
}

// Reports at the smallest window, after every report was shown: each chart card is as tall as
// its own content (the figure rows are not left in a card sized for the tallest chart), so the
// Details table starts in view; figures show whole or compact; the portfolio table's names stay
// readable and its last row clears the horizontal scroll bar.
TEST_F(SmallWindowTest, ReportsFitTheirCardsToTheReportShown)
{
    MainWindow* window = startSmall(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    ASSERT_NE(window, nullptr);
    auto* reports = qobject_cast<ReportsView*>(show(window, SidebarItem::overview(SidebarItem::Kind::reports)));
    ASSERT_NE(reports, nullptr);
    reports->setRange(DateRangePreset::allTime);
    for (const ReportKind kind : allCases<ReportKind>()) {
        reports->setReport(kind);
        settle();
    }
    const auto* page = reports->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    for (const ReportKind kind : {ReportKind::cashFlow, ReportKind::tax, ReportKind::portfolio}) {
        reports->setReport(kind);
        settle();
        SCOPED_TRACE(rawName(kind));
        const QWidget* chartCard = reports->chart()->parentWidget();
        EXPECT_LE(chartCard->height(), chartCard->sizeHint().height());
        // Under a row of figures the Details table's header and first rows show without scrolling.
        if (kind != ReportKind::portfolio) {
            const QWidget* table = reports->tableView();
            const int tableTop = table->mapTo(page->viewport(), QPoint(0, 0)).y();
            EXPECT_LT(tableTop + 80, page->viewport()->height()) << "table at " << tableTop;
        }
        expectMetricsWhole(*reports);
    }

    // The portfolio table: symbols whole, names not cut to a letter or two, every row above
    // the scroll bar.
    const QTableView* grid = reports->tableView();
    const QAbstractItemModel* model = grid->model();
    ASSERT_GT(model->rowCount(), 0);
    const QFontMetrics metrics(grid->font());
    int widestSymbol = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        widestSymbol = std::max(widestSymbol, metrics.horizontalAdvance(model->index(row, 0).data().toString()));
    }
    EXPECT_GE(grid->columnWidth(0), widestSymbol + 8);
    EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Royal Bank")));
    const int rowsHeight = model->rowCount() * grid->verticalHeader()->defaultSectionSize();
    EXPECT_GE(grid->viewport()->height(), rowsHeight);
}

// Every report after every other, at the smallest window and either side of each width where a
// chart card changes its layout (a row of figures or a donut beside its legend that stacks):
// whatever came before, a report's card is laid out the same, and its figures are the same and
// read whole as painted. Each layout settles in one pass, so the page never loops between them.
TEST_F(SmallWindowTest, EveryReportAfterEveryOtherShowsTheSameWholeFigures)
{
    MainWindow* window = startSmall(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    ASSERT_NE(window, nullptr);
    auto* reports = qobject_cast<ReportsView*>(show(window, SidebarItem::overview(SidebarItem::Kind::reports)));
    ASSERT_NE(reports, nullptr);
    const auto* page = reports->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    const int bar = page->verticalScrollBar()->sizeHint().width();
    const auto resize = [&](int width) {
        window->resize(width, 620);
        settle();
    };
    const auto cardHeight = [&](ReportKind kind) {
        reports->setReport(kind);
        settle();
        return reports->chart()->parentWidget()->height();
    };

    // The window widths where a card stops stacking: the narrowest at which it is as short as in
    // a wide window.
    QList<int> widths {980};
    constexpr int wide = 1800;
    for (const ReportKind kind : allCases<ReportKind>()) {
        resize(wide);
        const int across = cardHeight(kind);
        resize(980);
        if (cardHeight(kind) <= across) {
            continue;
        }
        int narrow = 980;
        int shortest = wide;
        while (shortest - narrow > 1) {
            const int middle = (narrow + shortest) / 2;
            resize(middle);
            (cardHeight(kind) <= across ? shortest : narrow) = middle;
        }
        for (const int width : {shortest - bar, shortest - 1, shortest, shortest + bar}) {
            if (width >= 980 && !widths.contains(width)) {
                widths.append(width);
            }
        }
    }

    for (const int width : widths) {
        resize(width);
        for (const ReportKind kind : allCases<ReportKind>()) {
            std::optional<std::pair<int, QStringList>> first;
            for (const ReportKind before : allCases<ReportKind>()) {
                if (before == kind) {
                    continue;
                }
                reports->setReport(before);
                settle();
                reports->setReport(kind);
                settle();
                events::untilLaidOut();
                SCOPED_TRACE(std::to_string(width) + " px, " + std::string(rawName(kind)) + " after "
                    + std::string(rawName(before)));
                QStringList figures;
                for (const Metric* metric : reports->chart()->metrics()) {
                    figures.append(figureAsRead(*metric));
                    EXPECT_EQ(figures.back(), metric->amountText());
                }
                const std::pair shown {reports->chart()->parentWidget()->height(), figures};
                EXPECT_EQ(shown, first.value_or(shown));
                first = first.value_or(shown);
                expectPagesFit(*reports);
            }
        }
    }
}

// The inspector asked for at the smallest window leaves the cards above the table little room:
// each figure reads whole, in its compact form or ending in "…", never cut by its card.
TEST_F(SmallWindowTest, FiguresBesideAnInspectorAskedForAreNeverCut)
{
    MainWindow* window = startSmall();
    ASSERT_NE(window, nullptr);
    auto* investing = qobject_cast<InvestingView*>(show(window, SidebarItem::overview(SidebarItem::Kind::investing)));
    ASSERT_NE(investing, nullptr);
    ASSERT_FALSE(investing->inspector()->isVisible());
    QWidget* button = window->toolBar()->widgetForAction(investing->action(QStringLiteral("investing.inspector")));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    ASSERT_TRUE(investing->inspector()->isVisible());
    for (const Metric* metric : {investing->marketValueMetric(), investing->gainMetric(), investing->cashMetric()}) {
        SCOPED_TRACE(metric->titleText().toStdString());
        const QStringList texts = FittedLabel::moneyTexts(metric->amount(), u"CAD", Formatting());
        const QString read = figureAsRead(*metric);
        EXPECT_TRUE(texts.contains(read) || read.endsWith(u'…')) << read.toStdString();
    }
}

// Each report's table at the smallest window, at every sideways scroll position: a figure is
// drawn whole or not at all, never cut by the table's edge or its column, and scrolling shows
// each figure column whole; a label reads whole or ends in "…".
TEST_F(SmallWindowTest, EveryReportTableShowsItsFiguresWholeAtEveryScrollPosition)
{
    MainWindow* window = startSmall(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    ASSERT_NE(window, nullptr);
    auto* reports = qobject_cast<ReportsView*>(show(window, SidebarItem::overview(SidebarItem::Kind::reports)));
    ASSERT_NE(reports, nullptr);
    auto* page = reports->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    reports->setRange(DateRangePreset::allTime);
    for (const ReportKind kind : allCases<ReportKind>()) {
        reports->setReport(kind);
        settle();
        SCOPED_TRACE(rawName(kind));
        QTableView* grid = reports->tableView();
        const QAbstractItemModel& model = *grid->model();
        ASSERT_GT(model.rowCount(), 0);
        page->ensureWidgetVisible(grid, 0, 0);
        settle();
        QScrollBar* sideways = grid->horizontalScrollBar();
        QSet<int> wholeFigureColumns;
        for (int position = sideways->minimum(); position <= sideways->maximum(); ++position) {
            sideways->setValue(position);
            settle();
            for (int column = 0; column < model.columnCount(); ++column) {
                const bool figure
                    = (model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0;
                bool whole = false;
                for (int row = 0; row < model.rowCount(); ++row) {
                    const QModelIndex index = model.index(row, column);
                    const QString read = cellAsRead(*grid, index);
                    if (read.isNull()) {
                        continue;
                    }
                    const QString text = index.data().toString();
                    if (figure) {
                        EXPECT_EQ(read, text) << "at " << position << ", row " << row << ", column " << column;
                        whole = whole || read == text;
                    } else {
                        EXPECT_TRUE(readsWholeOrCut(read, text))
                            << "at " << position << ", row " << row << ": " << read.toStdString();
                    }
                }
                if (figure && whole) {
                    wholeFigureColumns.insert(column);
                }
            }
        }
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight) {
                EXPECT_TRUE(wholeFigureColumns.contains(column)) << "column " << column << " never shown whole";
            }
        }
    }
}

// At the smallest window, the holdings table beside the inspector asked for and a report's table
// scroll sideways: the screen shows every step as freshly drawn.
TEST_F(SmallWindowTest, TablesScrolledSidewaysShowWhatIsDrawnNow)
{
    MainWindow* window = startSmall(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    ASSERT_NE(window, nullptr);
    auto* investing = qobject_cast<InvestingView*>(show(window, SidebarItem::overview(SidebarItem::Kind::investing)));
    ASSERT_NE(investing, nullptr);
    QTest::mouseClick(
        window->toolBar()->widgetForAction(investing->action(QStringLiteral("investing.inspector"))), Qt::LeftButton);
    settle();
    ASSERT_TRUE(investing->inspector()->isVisible());
    {
        SCOPED_TRACE("holdings");
        scrolled::expectShownAsDrawn(*investing->table());
    }

    auto* reports = qobject_cast<ReportsView*>(show(window, SidebarItem::overview(SidebarItem::Kind::reports)));
    ASSERT_NE(reports, nullptr);
    reports->setRange(DateRangePreset::allTime);
    reports->setReport(ReportKind::incomeExpense);
    settle();
    auto* page = reports->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    page->ensureWidgetVisible(reports->tableView(), 0, 0);
    settle();
    SCOPED_TRACE("income and expense");
    scrolled::expectShownAsDrawn(*reports->tableView());
}

// At the window's first size, the portfolio report's Details table shows every column whole: the
// names give up their room, ending in "…", before any figure is pushed out of view.
TEST_F(SmallWindowTest, ThePortfolioDetailsShowEveryColumnAtTheFirstWindowSize)
{
    MainWindow* window = startSmall(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    ASSERT_NE(window, nullptr);
    window->resize(1280, 820);
    settle();
    auto* reports = qobject_cast<ReportsView*>(show(window, SidebarItem::overview(SidebarItem::Kind::reports)));
    ASSERT_NE(reports, nullptr);
    reports->setReport(ReportKind::portfolio);
    settle();
    QTableView* grid = reports->tableView();
    auto* page = reports->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    page->ensureWidgetVisible(grid, 0, 0);
    settle();
    const QAbstractItemModel& model = *grid->model();
    ASSERT_GT(model.rowCount(), 0);
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    for (int column = 0; column < model.columnCount(); ++column) {
        SCOPED_TRACE(model.headerData(column, Qt::Horizontal).toString().toStdString());
        const int left = header->sectionViewportPosition(column);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + header->sectionSize(column), grid->viewport()->width());
        const bool figure
            = (model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, column);
            const QString read = cellAsRead(*grid, index);
            const QString text = index.data().toString();
            if (figure) {
                EXPECT_EQ(read.toStdString(), text.toStdString()) << "row " << row;
            } else {
                EXPECT_TRUE(readsWholeOrCut(read, text)) << "row " << row << ": " << read.toStdString();
            }
        }
    }
    // The screen shows the table as drawn now.
    const auto [shown, rendered] = scrolled::shownAndDrawn(*grid);
    EXPECT_EQ(shown, rendered);
}

// At the smallest window and at a middle one, over the sample library: every screen's captions,
// card titles and table headers read whole, each row of figures is in one size and one form, and
// the reports' tables show each label and figure whole with room beside it. The investing screen
// is read with its inspector asked for, and the account screens with each of their views.
TEST_F(SmallWindowTest, CaptionsTitlesAndHeadersReadWholeAndEachRowOfFiguresIsInOneSize)
{
    Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    QUuid tfsa;
    QUuid chequing;
    for (const Account& account : library.accounts) {
        tfsa = account.name == QStringLiteral("TFSA") ? account.id : tfsa;
        chequing = account.type == AccountType::chequing && chequing.isNull() ? account.id : chequing;
    }
    MainWindow* window = startSmall(library);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(tfsa.isNull());
    using Kind = SidebarItem::Kind;
    for (const QSize size : {QSize(980, 620), QSize(1280, 820)}) {
        window->resize(size);
        settle();
        const auto expectWhole = [&](const QWidget& screen, const std::string& what) {
            events::untilLaidOut();
            const QStringList faults = unreadTexts(screen);
            EXPECT_TRUE(faults.isEmpty()) << size.width() << "x" << size.height() << " " << what << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        };
        for (const SidebarItem& item : {SidebarItem::account(chequing), SidebarItem::overview(Kind::budget),
                 SidebarItem::overview(Kind::bills), SidebarItem::overview(Kind::goals),
                 SidebarItem::overview(Kind::dashboard), SidebarItem::overview(Kind::categories)}) {
            Screen* screen = show(window, item);
            ASSERT_NE(screen, nullptr);
            expectWhole(*screen, screen->objectName().toStdString());
        }
        Screen* account = show(window, SidebarItem::account(tfsa));
        ASSERT_NE(account, nullptr);
        for (const QString& view : {QStringLiteral("Holdings"), QStringLiteral("Activity"), QStringLiteral("Cash")}) {
            const auto segments
                = account->findChild<QWidget*>(QStringLiteral("segmentPicker"))->findChildren<QAbstractButton*>();
            for (QAbstractButton* segment : segments) {
                if (segment->text() == view) {
                    segment->click();
                }
            }
            settle();
            expectWhole(*account, "TFSA, " + view.toStdString());
        }
        auto* reports = qobject_cast<ReportsView*>(show(window, SidebarItem::overview(Kind::reports)));
        ASSERT_NE(reports, nullptr);
        for (const ReportKind kind : allCases<ReportKind>()) {
            reports->setReport(kind);
            settle();
            expectWhole(*reports, "reports, " + std::string(rawName(kind)));
        }
        auto* investing = qobject_cast<InvestingView*>(show(window, SidebarItem::overview(Kind::investing)));
        ASSERT_NE(investing, nullptr);
        expectWhole(*investing, "investing");
        if (!investing->inspector()->isVisible()) {
            QWidget* button
                = window->toolBar()->widgetForAction(investing->action(QStringLiteral("investing.inspector")));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        }
        expectWhole(*investing, "investing with the inspector");
    }
}

namespace
{

// A control as a person meets it: a button, picker, field, segment or tab bar that is shown.
bool isControl(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    // A field's own line edit and buttons are parts of its field.
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent)
        || qobject_cast<const QLineEdit*>(parent)) {
        return false;
    }
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget)
        || qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget)
        || qobject_cast<const QTabBar*>(&widget);
}

// Inside an item view, or one of a scroll area's own bars: what the view or area places.
bool placedByAView(const QWidget& widget, const QWidget& top)
{
    for (const QWidget* up = widget.parentWidget(); up && up != &top; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QScrollBar*>(up)) {
            return true;
        }
    }
    return false;
}

// The part of `widget` left on show by its ancestors up to its window; a scroll area's page
// cuts only at its sides, since what lies below it is scrolled to.
QRect uncutPart(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect shown(widget.mapTo(window, QPoint(0, 0)), widget.size());
    bool scrolls = false;
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        QRect clip(up->mapTo(window, QPoint(0, 0)), up->size());
        const auto* area = up->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(up->parentWidget()) : nullptr;
        scrolls = scrolls || (area && area->viewport() == up);
        if (scrolls) {
            clip.setTop(shown.top());
            clip.setBottom(shown.bottom());
        }
        shown &= clip;
        if (up == window) {
            break;
        }
    }
    return shown;
}

QString describe(const QWidget& widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
    } else if (const auto* picker = qobject_cast<const QComboBox*>(&widget)) {
        text = picker->currentText();
    }
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text.left(40));
}

// Every control of `top` shown whole, at no less than its own least size, inside its window and
// every ancestor that clips it.
QStringList cutControls(const QWidget& top)
{
    QStringList faults;
    int checked = 0;
    for (const QWidget* widget : top.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top.window()) || !isControl(*widget) || placedByAView(*widget, top)) {
            continue;
        }
        ++checked;
        const QRect own(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        const QRect shown = uncutPart(*widget);
        if (shown != own) {
            faults.append(QStringLiteral("%1 at %2,%3 %4×%5 shows %6×%7")
                              .arg(describe(*widget))
                              .arg(own.x())
                              .arg(own.y())
                              .arg(own.width())
                              .arg(own.height())
                              .arg(shown.width())
                              .arg(shown.height()));
        }
        const QSize least = QWidgetItem(const_cast<QWidget*>(widget)).minimumSize();
        if (widget->width() < least.width() || widget->height() < least.height()) {
            faults.append(QStringLiteral("%1 is %2×%3, less than its least %4×%5")
                              .arg(describe(*widget))
                              .arg(widget->width())
                              .arg(widget->height())
                              .arg(least.width())
                              .arg(least.height()));
        }
    }
    if (checked == 0) {
        faults.append(QStringLiteral("no control found to check"));
    }
    return faults;
}

// How a screen is laid out: every shown part's place in its parent (a scrolled page by its size
// alone), in the order of the widget tree.
QStringList arrangement(const QWidget& screen)
{
    QStringList places;
    for (const QWidget* widget : screen.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&screen) || placedByAView(*widget, screen)
            || qobject_cast<const QScrollBar*>(widget)) {
            continue;
        }
        const auto* area = widget->parentWidget() && widget->parentWidget()->parentWidget()
            ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()->parentWidget())
            : nullptr;
        const bool scrolled = area && area->viewport() == widget->parentWidget();
        const QRect place = scrolled ? QRect(QPoint(), widget->size()) : widget->geometry();
        places.append(QStringLiteral("%1 %2,%3 %4×%5")
                          .arg(describe(*widget))
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height()));
    }
    return places;
}

} // namespace

// Each width a person is likely to use, as the first one the window is shown at.
class LayoutWidthTest : public SmallWindowTest, public ::testing::WithParamInterface<int>
{
};

// At each width, first shown and after a resize from a narrower and from a wider window: every
// control of every screen (each view of an investment account, every card's accessory, the
// sidebar and the toolbar) lies whole inside its window and whatever clips it, at no less than
// its own least or fixed size, and each screen is laid out the same whichever way the width was
// reached.
TEST_P(LayoutWidthTest, EveryControlIsWholeAndEachScreenIsLaidOutFromItsWidthAlone)
{
    const int width = GetParam();
    Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    QList<QUuid> accounts;
    for (const Account& account : library.accounts) {
        if (!account.isClosed) {
            accounts.append(account.id);
        }
    }
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    ASSERT_TRUE(started);
    state = app.appState();
    MainWindow* window = app.mainWindow();
    window->resize(width, 820);
    app.showMainWindow();
    window->resize(width, 820);
    settle();
    ASSERT_EQ(window->width(), width);

    using Kind = SidebarItem::Kind;
    QList<SidebarItem> items;
    for (const Kind kind :
        {Kind::dashboard, Kind::budget, Kind::bills, Kind::goals, Kind::reports, Kind::categories, Kind::investing}) {
        items.append(SidebarItem::overview(kind));
    }
    for (const QUuid& id : accounts) {
        items.append(SidebarItem::account(id));
    }
    // Each screen, and each view of one that has several, as `shown` lets it be read.
    const auto everyView = [&](const std::function<void(Screen&, const std::string&)>& shown) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const SidebarItem& item = items[i];
            Screen* screen = show(window, item);
            ASSERT_NE(screen, nullptr);
            auto* views = screen->findChild<SegmentedPicker*>(QStringLiteral("segmentPicker"));
            for (int view = 0; view < (views ? views->count() : 1); ++view) {
                if (views) {
                    views->pick(view);
                    settle();
                }
                events::untilLaidOut();
                shown(*screen,
                    std::to_string(i) + " " + screen->objectName().toStdString()
                        + (views ? ", " + views->titles()[view].toStdString() : ""));
            }
        }
    };
    QMap<std::string, QStringList> first;
    const auto check = [&](const std::string& arrival) {
        everyView([&](Screen& screen, const std::string& name) {
            SCOPED_TRACE(std::to_string(width) + " px, " + arrival + ": " + name);
            const QStringList cut = cutControls(*window);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n  ")).toStdString();
            const QStringList places = arrangement(screen);
            if (!first.contains(name)) {
                first.insert(name, places);
            } else if (places != first.value(name)) {
                QStringList differences;
                for (qsizetype i = 0; i < std::max(places.size(), first.value(name).size()); ++i) {
                    if (places.value(i) != first.value(name).value(i)) {
                        differences.append(first.value(name).value(i) + QStringLiteral(" / ") + places.value(i));
                    }
                }
                ADD_FAILURE() << "laid out otherwise than when first shown:\n  "
                              << differences.mid(0, 8).join(QStringLiteral("\n  ")).toStdString();
            }
        });
    };
    check("first shown");
    for (const int from : {width - 20, width + 20, width + 120}) {
        if (from < window->minimumWidth()) {
            continue;
        }
        // Each screen is laid out at the other width, then the window comes back.
        window->resize(from, 820);
        settle();
        everyView([](Screen&, const std::string&) {});
        window->resize(width, 820);
        settle();
        check("from " + std::to_string(from) + " px");
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LayoutWidthTest, ::testing::Values(980, 1000, 1100, 1280, 1400));
