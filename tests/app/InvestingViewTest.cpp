/*
 * Tests the investing screen. PortfolioTotals sums holdings and open investment cash, and
 * HoldingsTableModel lists holdings largest first. SecurityInspection and SecurityInspector show
 * the selected security, or else the largest, with a price chart and an allocation donut, and
 * InvestingView ties these to cards, a table, actions and sheets. Most tests build an
 * InvestingView over the fixture's store, change the library through apply or store->mutate, and
 * read figures, cells, pixels or geometry after settling. The window tests start the whole app to
 * check how the inspector and the table share the width.
 */
#include "ChartText.h"
#include "InvestingFixture.h"
#include "Settle.h"

#include "frame/Screen.h"
#include "index/LibraryIndex.h"
#include "investing/HoldingsTableModel.h"
#include "investing/InvestingView.h"
#include "investing/PortfolioTotals.h"
#include "investing/SecurityInspection.h"
#include "investing/SecurityInspector.h"
#include "investing/UnavailablePanel.h"
#include "kit/ChartLegend.h"
#include "kit/Color.h"
#include "kit/DonutChart.h"
#include "kit/FittedLabel.h"
#include "kit/LineChart.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/RowColors.h"
#include "kit/TableColumns.h"
#include "ops/SampleLibrary.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QtMath>

#include <algorithm>
#include <cmath>

using namespace tobaru;

namespace
{

class InvestingViewTest : public InvestingFixture
{
protected:
    // Formats as the cells do, in CAD with default Formatting; sign adds the explicit sign shown
    // on gains.
    QString money(const char* amount, bool sign = false) const
    {
        return MoneyText::formatted(dec(amount), sign, u"CAD", Formatting());
    }

    // sectionOf maps a logical column to its header section, so the tests do not depend on column
    // order.
    QString cell(
        const HoldingsTableModel& model, int row, HoldingsTableModel::Column column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, model.sectionOf(column)), role).toString();
    }
};

// Worked from the fixture: a market value of 300 + 500 = 800 against a cost basis of 245 + 600 =
// 845 gives a gain of -45.
TEST_F(InvestingViewTest, TotalsAddHoldingsAndOpenInvestmentCashOnly)
{
    const PortfolioTotals totals = PortfolioTotals::of(*store->index());
    EXPECT_EQ(totals.marketValue, dec("800"));
    EXPECT_EQ(totals.costBasis, dec("845"));
    EXPECT_EQ(totals.gain(), dec("-45"));
    EXPECT_TRUE(totals.isLoss());
    // The closed brokerage account's 500 and the chequing account stay out.
    EXPECT_EQ(totals.cash, dec("167"));
    ASSERT_TRUE(totals.gainFraction());
    EXPECT_DOUBLE_EQ(*totals.gainFraction(), (dec("-45") / dec("845")).doubleValue());
}

TEST_F(InvestingViewTest, GainPercentageAndColourFollowTheCostBasis)
{
    struct Case {
        const char* name;
        const char* marketValue;
        const char* costBasis;
        bool loss;
        std::optional<double> fraction;
    };
    // A loss means value below cost, so equal totals are not a loss. A cost basis of 0 gives no
    // fraction, even when value 40 is held.
    const Case cases[] = {
        {"loss", "90", "100", true, -0.1},
        {"equal totals: zero gain, green", "100", "100", false, 0.0},
        {"gain", "150", "100", false, 0.5},
        {"nothing paid: no percentage", "40", "0", false, std::nullopt},
        {"no holdings", "0", "0", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third field, cash, is zero here and plays no part in gain or loss.
        const PortfolioTotals totals {dec(c.marketValue), dec(c.costBasis), Decimal()};
        EXPECT_EQ(totals.isLoss(), c.loss);
        EXPECT_EQ(totals.gainFraction(), c.fraction);
    }
}

TEST_F(InvestingViewTest, CardsShowTotalsWithTheGainInItsColour)
{
    InvestingView view(context);
    view.show();
    EXPECT_EQ(view.marketValueMetric()->amount(), dec("800"));
    EXPECT_EQ(view.gainMetric()->amount(), dec("-45"));
    EXPECT_EQ(view.cashMetric()->amount(), dec("167"));
    // The card shows -45 / 845 as a percentage with one decimal, in red because it is a loss.
    EXPECT_EQ(view.gainPercentLabel()->text(), Formatting().percent((dec("-45") / dec("845")).doubleValue(), 1));
    EXPECT_EQ(view.gainPercentLabel()->palette().color(QPalette::WindowText), Color::red());

    // Nothing paid for what is held: the whole value is gain, and no percentage (not 0 %).
    library.investmentTransactions = {};
    // After clearing, the only entry moves 4 AAA in at price 0. That is a cost basis of 0 and a
    // value of 4 × 20 = 80, all of it gain, so the percentage is empty and the colour green.
    add(broker.id, aaa, day(3), InvestmentAction::sharesIn, "4", "0");
    apply();
    EXPECT_EQ(view.gainMetric()->amount(), dec("80"));
    EXPECT_TRUE(view.gainPercentLabel()->text().isEmpty());
    EXPECT_EQ(view.gainPercentLabel()->palette().color(QPalette::WindowText), Color::green());
    // The row, unlike the total, shows 0 %.
    EXPECT_EQ(cell(*view.model(), 0, HoldingsTableModel::gain, HoldingsTableModel::gainPercentRole),
        Formatting().percent(0, 1));
}

// BBB's 500 comes before AAA's 300. AAA gains 300 - 245 = 55, shown in green; BBB gains 500 - 600
// = -100, shown in red, and its percentage is -100 / 600.
TEST_F(InvestingViewTest, TableListsHoldingsLargestFirstWithTheirCells)
{
    InvestingView view(context);
    view.show();
    HoldingsTableModel& model = *view.model();
    // The tester checks the model's consistency as rows change and reports problems as warnings
    // rather than failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.securityID(0), bbb); // 500 before 300
    EXPECT_EQ(model.securityID(1), aaa);
    EXPECT_EQ(cell(model, 1, HoldingsTableModel::symbol), QStringLiteral("AAA"));
    EXPECT_EQ(cell(model, 1, HoldingsTableModel::name), QStringLiteral("Alpha & Sons"));
    EXPECT_EQ(cell(model, 1, HoldingsTableModel::shares), QStringLiteral("15"));
    EXPECT_EQ(cell(model, 1, HoldingsTableModel::marketValue), money("300"));
    EXPECT_EQ(cell(model, 1, HoldingsTableModel::costBasis), money("245"));
    EXPECT_EQ(cell(model, 1, HoldingsTableModel::gain), money("55", true));
    EXPECT_EQ(model.data(model.index(1, model.sectionOf(HoldingsTableModel::gain)), Qt::ForegroundRole),
        QVariant(Color::green()));
    EXPECT_EQ(cell(model, 0, HoldingsTableModel::gain), money("-100"));
    EXPECT_EQ(model.data(model.index(0, model.sectionOf(HoldingsTableModel::gain)), Qt::ForegroundRole),
        QVariant(Color::red()));
    EXPECT_EQ(cell(model, 0, HoldingsTableModel::gain, HoldingsTableModel::gainPercentRole),
        Formatting().percent(-100.0 / 600.0, 1));

    // Fractions of shares: at most four digits.
    add(broker.id, ccc, day(8), InvestmentAction::buy, "1.23456", "10");
    apply();
    EXPECT_EQ(cell(model, model.rowOf(ccc), HoldingsTableModel::shares), Formatting().number(dec("1.2346"), 0, 4));

    // Equal market values come in one fixed order, whichever way the library lists them.
    library.investmentTransactions = {};
    // DDD and CCC both reach 3 × 10 = 30. Entered in both orders, they must still come out in the
    // same order, so ties need a rule beyond market value.
    const QUuid ddd = addSecurity("DDD", "Delta", "10");
    add(broker.id, ddd, day(3), InvestmentAction::buy, "3", "10");
    add(broker.id, ccc, day(3), InvestmentAction::buy, "3", "10");
    apply();
    const QList<QUuid> first = {model.securityID(0), model.securityID(1)};
    library.investmentTransactions = {};
    add(broker.id, ccc, day(3), InvestmentAction::buy, "3", "10");
    add(broker.id, ddd, day(3), InvestmentAction::buy, "3", "10");
    apply();
    EXPECT_EQ((QList<QUuid> {model.securityID(0), model.securityID(1)}), first);
}

TEST_F(InvestingViewTest, HostileNamesStayPlainText)
{
    InvestingView view(context);
    view.show();
    HoldingsTableModel& model = *view.model();
    EXPECT_EQ(cell(model, 0, HoldingsTableModel::name), QStringLiteral("Beta <Fund>"));
    // The tooltip escapes the name's markup and wraps it in <qt>, so it is rich text that still
    // shows the name literally.
    EXPECT_EQ(cell(model, 0, HoldingsTableModel::name, Qt::ToolTipRole), QStringLiteral("<qt>Beta &lt;Fund&gt;</qt>"));
}

TEST_F(InvestingViewTest, InspectorFollowsTheSelectionElseTheLargestHolding)
{
    InvestingView view(context);
    // Wide enough for the inspector's figures in full.
    view.resize(1200, 800);
    view.show();
    SecurityInspector& inspector = *view.inspector();
    // With no selection, the inspector shows the largest holding, BBB.
    EXPECT_EQ(inspector.securityID(), bbb);
    EXPECT_TRUE(inspector.showsPosition());

    view.table()->selectRow(1);
    EXPECT_EQ(view.selection(), aaa);
    EXPECT_EQ(inspector.securityID(), aaa);
    EXPECT_EQ(inspector.positionText(QStringLiteral("Shares")), QStringLiteral("15"));
    EXPECT_EQ(inspector.positionText(QStringLiteral("Market Value")), money("300"));
    EXPECT_EQ(inspector.positionText(QStringLiteral("Unrealized Gain")), money("55", true));

    // Sold out: the selection stays on it and the inspector shows it without a position.
    add(broker.id, aaa, day(9), InvestmentAction::sell, "10", "20");
    add(retirement.id, aaa, day(9), InvestmentAction::sell, "5", "20");
    apply();
    EXPECT_EQ(view.selection(), aaa);
    EXPECT_FALSE(view.inspector()->showsNoSecurity());
    EXPECT_FALSE(view.inspector()->showsPosition());
    EXPECT_EQ(view.inspector()->inspection().allocation.size(), 1);
    EXPECT_FALSE(view.inspector()->inspection().allocation[0].highlighted);

    // Deleted: "No Security Selected".
    store->mutate(QStringLiteral("Delete Security"),
        [this](Library& l) { l.securities.removeIf([this](const Security& s) { return s.id == aaa; }); });
    settle();
    EXPECT_TRUE(view.inspector()->showsNoSecurity());

    // "Inspector" hides and shows the column.
    QAction* toggle = view.action(QStringLiteral("investing.inspector"));
    toggle->trigger();
    EXPECT_FALSE(view.isInspectorShown());
    EXPECT_TRUE(view.inspector()->isHidden());
    toggle->trigger();
    EXPECT_FALSE(view.inspector()->isHidden());
}

TEST_F(InvestingViewTest, InspectionStates)
{
    const LibraryIndex& index = *store->index();
    struct Case {
        const char* name;
        std::optional<QUuid> id;
        bool security;
        bool position;
        QList<bool> highlighted;
    };
    // The held case lights AAA's slice, second after BBB. A security that is not held, or an id
    // that names nothing, lights no slice.
    const Case cases[] = {
        {"nothing selected", std::nullopt, false, false, {}},
        {"an id that names nothing", QUuid::createUuid(), false, false, {}},
        {"held", aaa, true, true, {false, true}},
        {"not held", ccc, true, false, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SecurityInspection inspection = SecurityInspection::of(index, c.id);
        EXPECT_EQ(inspection.security.has_value(), c.security);
        EXPECT_EQ(inspection.position.has_value(), c.position);
        QList<bool> highlighted;
        for (const SecurityInspection::Slice& slice : inspection.allocation) {
            highlighted.append(slice.highlighted);
        }
        EXPECT_EQ(highlighted, c.highlighted);
    }
    const SecurityInspection held = SecurityInspection::of(index, aaa);
    // BBB's slice comes first with 500, unlit, and AAA's position carries the cost basis of 245.
    EXPECT_EQ(held.allocation[0], (SecurityInspection::Slice {bbb, QStringLiteral("BBB"), dec("500"), false}));
    EXPECT_EQ(held.position->costBasis, dec("245"));
}

TEST_F(InvestingViewTest, PriceChartDrawsAnyHistoryAndTheDonutEveryHolding)
{
    // Gives the given number of daily points from day 1, with values from 20 upward; the last is
    // 20 + points - 1.
    const auto history = [](int points) {
        QList<PricePoint> list;
        for (int i = 0; i < points; ++i) {
            list.append(PricePoint {day(1).addingSeconds(i * 86400LL), Decimal(20 + i)});
        }
        return list;
    };
    InvestingView view(context);
    view.show();
    view.select(aaa);
    SecurityInspector& inspector = *view.inspector();
    // Even with no points the chart stays shown at 140 px, so the inspector's layout does not
    // jump.
    for (const int points : {0, 1, 30}) {
        SCOPED_TRACE(points);
        store->mutate(QStringLiteral("Update Prices"), [&](Library& l) {
            for (std::size_t i = 0; i < l.securities.size(); ++i) {
                if (l.securities[i].id == aaa) {
                    l.securities.mutableAt(i).priceHistory = history(points);
                }
            }
        });
        settle();
        ASSERT_EQ(inspector.priceChart()->points().size(), points);
        EXPECT_FALSE(inspector.priceChart()->isHidden());
        EXPECT_EQ(inspector.priceChart()->height(), 140);
        if (points > 0) {
            EXPECT_EQ(inspector.priceChart()->points().back().value, 20.0 + points - 1);
        }
    }
    // The donut lists holdings largest first, and the legend shows exactly the same items.
    const QList<DonutChart::Item> allocation = inspector.allocationChart()->items();
    EXPECT_EQ(allocation,
        (QList<DonutChart::Item> {{QStringLiteral("BBB"), dec("500")}, {QStringLiteral("AAA"), dec("300")}}));
    EXPECT_EQ(inspector.allocationLegend()->items(), allocation);
}

// The price chart's time axis reads whole and names the period: years over a history longer
// than a year, months over a shorter one.
TEST_F(InvestingViewTest, ThePriceChartNamesTheYearsOfALongHistory)
{
    const Calendar calendar = clock.calendar();
    // The history ends at the start of the current month.
    const Instant lastMonth = calendar.startOfMonth(clock.now());
    InvestingView view(context);
    view.resize(1160, 800);
    view.show();
    view.select(aaa);
    SecurityInspector& inspector = *view.inspector();
    for (const int months : {300, 36, 18, 10}) {
        SCOPED_TRACE(months);
        QList<PricePoint> history;
        // Monthly points from months - 1 back to 0; the values cycle through 20 to 26, so the line
        // is not flat.
        for (int k = months - 1; k >= 0; --k) {
            history.append(PricePoint {*calendar.addingMonths(lastMonth, -k), Decimal(20 + k % 7)});
        }
        store->mutate(QStringLiteral("Update Prices"), [&](Library& l) {
            for (std::size_t i = 0; i < l.securities.size(); ++i) {
                if (l.securities[i].id == aaa) {
                    l.securities.mutableAt(i).priceHistory = history;
                }
            }
        });
        settle();
        ASSERT_TRUE(inspector.priceChart()->isVisible());
        const QStringList labels = chartText::belowPlot(*inspector.priceChart());
        EXPECT_GE(labels.size(), 1);
        const int firstYear = calendar.year(history.front().date);
        for (const QString& label : labels) {
            EXPECT_FALSE(chartText::isCut(label)) << label.toStdString();
            // Over 12 months each label must be a four-digit year within the history. Otherwise it
            // must be three characters long, a month's short name.
            if (months > 12) {
                EXPECT_TRUE(
                    label.size() == 4 && label.toInt() >= firstYear && label.toInt() <= calendar.year(lastMonth))
                    << label.toStdString();
            } else {
                EXPECT_EQ(label.size(), 3) << label.toStdString();
            }
        }
        // Turning the labels into a set keeps the size only if no label repeats.
        EXPECT_EQ(labels.size(), QSet<QString>(labels.begin(), labels.end()).size()) << labels.join(u' ').toStdString();
    }
}

// Two securities with one symbol: a click on either row lights that security's slice alone,
// as the donut paints it.
TEST_F(InvestingViewTest, TheDonutLightsTheSelectedSecurityAmongThoseSharingItsSymbol)
{
    // DUP One is worth 60 × 10 = 600 and DUP Two 30 × 10 = 300, while one share of AAA at its
    // price of 20 is worth 20. The order is therefore DUP One, DUP Two, AAA.
    library.investmentTransactions = {};
    const QUuid first = addSecurity("DUP", "Duplicate One", "10");
    const QUuid second = addSecurity("DUP", "Duplicate Two", "10");
    add(broker.id, first, day(3), InvestmentAction::buy, "60", "10");
    add(broker.id, second, day(3), InvestmentAction::buy, "30", "10");
    add(broker.id, aaa, day(3), InvestmentAction::buy, "1", "10");
    apply();
    InvestingView view(context);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    DonutChart& donut = *view.inspector()->allocationChart();

    // Whether each sector is painted at full strength, sampled halfway through its ring.
    const auto lit = [&donut] {
        const QImage image = donut.grab().toImage();
        const double outer = std::min(donut.width(), donut.height()) / 2.0;
        // This radius lies halfway between the inner radius, set by innerRadiusRatio, and the
        // outer radius.
        const double radius = outer * (1 + donut.style().innerRadiusRatio) / 2;
        QList<bool> full;
        for (const DonutChart::Sector& sector : donut.sectors()) {
            // Angles run clockwise from the top, so x grows with the sine and y with minus the
            // cosine.
            const double angle = qDegreesToRadians(sector.startAngle + sector.spanAngle / 2);
            const QPointF at
                = QRectF(donut.rect()).center() + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
            // The point is in logical pixels, so it is scaled by the device pixel ratio to index
            // the grabbed image.
            const QColor painted = image.pixelColor(at.toPoint() * image.devicePixelRatio());
            // A sum of channel differences under 12 counts as full strength, and a dimmed sector
            // falls outside it.
            full.append(std::abs(painted.red() - sector.color.red()) + std::abs(painted.green() - sector.color.green())
                    + std::abs(painted.blue() - sector.color.blue())
                < 12);
        }
        return full;
    };
    // Clicks the centre of the row's first cell, then processes events so the selection reaches
    // the view.
    const auto clickRow = [&view](const QUuid& securityID) {
        QTableView* table = view.table();
        const QRect row = table->visualRect(view.model()->index(view.model()->rowOf(securityID), 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QCoreApplication::processEvents();
    };
    // Largest first: DUP (600), DUP (300), AAA (10).
    clickRow(second);
    EXPECT_EQ(view.selection(), second);
    // The second DUP is row 1 by value, so only the middle sector may be lit.
    EXPECT_EQ(lit(), (QList<bool> {false, true, false}));
    clickRow(first);
    EXPECT_EQ(view.selection(), first);
    EXPECT_EQ(lit(), (QList<bool> {true, false, false}));
}

// In the window: where the table cannot show every column whole beside the inspector at its
// least width (260), the inspector steps aside; the toolbar's button brings it back on request
// and puts it away again; a wider window gives it room, never less than 260 and never taking
// what the table needs.
TEST_F(InvestingViewTest, TheInspectorStepsAsideWhereTheTableNeedsTheRoom)
{
    writeOpenLibrary(store->library());
    TobaruApp& app = startApp();
    app.showMainWindow();
    MainWindow* window = app.mainWindow();
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
    events::settle();
    auto* view = qobject_cast<InvestingView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(view, nullptr);
    QWidget* button = window->toolBar()->widgetForAction(view->action(QStringLiteral("investing.inspector")));
    ASSERT_NE(button, nullptr);
    const auto resize = [&](int width) {
        window->resize(width, 620);
        events::settle();
    };
    // Every column whole inside the table's width.
    const auto tableFits = [view] {
        QTableView* table = view->table();
        return table->horizontalHeader()->length() <= table->viewport()->width();
    };

    struct Step {
        const char* name;
        int windowWidth;
        bool click;
        bool inspector;
        bool fits;
    };
    // Each step gives the window width, whether to click the inspector button first, and whether
    // the inspector and a table showing every column are expected. At 980, asking for the
    // inspector shows it even though the table then no longer fits.
    const QList<Step> steps = {
        {"the smallest window", 980, false, false, true},
        {"asked for", 980, true, true, false},
        {"put away", 980, true, false, true},
        {"asked for again, then room", 1600, true, true, true},
        {"narrowed: steps aside", 980, false, false, true},
        {"widened: back", 1600, false, true, true},
        {"put away in a wide window", 1600, true, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.click) {
            QTest::mouseClick(button, Qt::LeftButton);
            events::settle();
        }
        resize(step.windowWidth);
        EXPECT_EQ(view->inspector()->isVisible(), step.inspector);
        if (view->inspector()->isVisible()) {
            // While shown, the inspector stays between 260 and 420 px wide.
            EXPECT_GE(view->inspector()->width(), 260);
            EXPECT_LE(view->inspector()->width(), 420);
        }
        EXPECT_EQ(tableFits(), step.fits);
    }
    window->close();
}

// The inspector dragged wider than the table's room at 1280 (to 393 px): the window narrowed to
// 980 sets it aside, and widened again it comes back at the width it was dragged to, at 1280 and
// wider; dragged narrower, it keeps that too.
TEST_F(InvestingViewTest, TheInspectorKeepsTheWidthItWasDraggedTo)
{
    writeOpenLibrary(SampleLibrary::make(Instant::fromSeconds(1773576000), QStringLiteral("CAD"), Calendar::utc()));
    TobaruApp& app = startApp();
    app.showMainWindow();
    MainWindow* window = app.mainWindow();
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
    const auto resize = [&](int width) {
        window->resize(width, 820);
        events::settle();
    };
    resize(1280);
    auto* view = qobject_cast<InvestingView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(view, nullptr);
    auto* splitter = view->findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(view->inspector()->isVisible());
    // Drags the handle before the inspector until the inspector is `width` wide.
    const auto drag = [&](int width) {
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        // Moving the handle left by the gap between the wanted and the current width grows the
        // inspector by that gap; a negative gap moves the handle right.
        QTest::mouseMove(handle, grip - QPoint(width - view->inspector()->width(), 0));
        QTest::mouseRelease(
            handle, Qt::LeftButton, Qt::NoModifier, grip - QPoint(width - view->inspector()->width(), 0));
        events::settle();
    };

    // 393 px is wider than the table can spare at 1280 and 270 px narrower. Both must survive
    // being set aside and brought back.
    for (const int dragged : {393, 270}) {
        SCOPED_TRACE(dragged);
        resize(1280);
        drag(dragged);
        ASSERT_EQ(view->inspector()->width(), dragged);
        resize(980);
        EXPECT_FALSE(view->inspector()->isVisible()) << "steps aside where the table needs the room";
        // Going to 1600 and back to 1280 checks that extra room never changes the width that was
        // dragged to.
        for (const int width : {1280, 1600, 1280}) {
            SCOPED_TRACE(width);
            resize(width);
            ASSERT_TRUE(view->inspector()->isVisible());
            EXPECT_EQ(view->inspector()->width(), dragged);
        }
    }
    window->close();
}

// A buy of 1e20 shares at 1e20 is a figure the library stores: the overview shows it without
// growing past the window. The table keeps its figures whole and scrolls; the inspector, asked
// for, keeps its position's figures whole, compact or ending in "…" within its column.
TEST_F(InvestingViewTest, AHugeHoldingNeverWidensTheOverview)
{
    // 10^20 shares at 10^20 give a market value of 10^40.
    add(broker.id, ccc, day(8), InvestmentAction::buy, "100000000000000000000", "100000000000000000000");
    apply();
    writeOpenLibrary(store->library());
    TobaruApp& app = startApp();
    app.showMainWindow();
    MainWindow* window = app.mainWindow();
    window->resize(980, 620);
    events::settle();
    QWidget* sidebar = window->contentView()->sidebar();
    const int sidebarWidth = sidebar->width();
    app.appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
    events::settle();
    auto* view = qobject_cast<InvestingView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(
        window->toolBar()->widgetForAction(view->action(QStringLiteral("investing.inspector"))), Qt::LeftButton);
    events::settle();
    view->select(ccc);
    events::settle();

    // The window and sidebar keep their sizes, and the view's right edge stays inside the window.
    EXPECT_EQ(window->size(), QSize(980, 620));
    EXPECT_EQ(sidebar->width(), sidebarWidth);
    EXPECT_LE(view->mapTo(window, QPoint(view->width(), 0)).x(), window->width());
    auto* fit = view->table()->findChild<TableColumns*>();
    ASSERT_NE(fit, nullptr);
    // Every figure column keeps at least its figure width, so the table scrolls instead of cutting
    // numbers.
    for (const TableColumns::Column& column : fit->columns()) {
        if (column.kind == TableColumns::Kind::figure) {
            EXPECT_GE(fit->header()->sectionSize(column.section), fit->figureWidth(column.section)) << column.section;
        }
    }
    SecurityInspector* inspector = view->inspector();
    ASSERT_TRUE(inspector->isVisible());
    EXPECT_GE(inspector->width(), 260);
    for (const char* row : {"Shares", "Market Value", "Cost Basis", "Unrealized Gain"}) {
        // Each position label is found by an object name equal to its row title.
        auto* label = inspector->findChild<FittedLabel*>(QString::fromLatin1(row));
        ASSERT_NE(label, nullptr) << row;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << row;
        // The text shown must be the full text, the second of its alternatives (the compact form),
        // or elided with "…".
        EXPECT_TRUE(label->text() == label->fullText() || label->text() == label->texts().value(1)
            || label->text().endsWith(QStringLiteral("…")))
            << row << " " << label->text().toStdString();
    }
    window->close();
}

// A selected row's gain is drawn in the selection's text colour, not in green or red.
TEST_F(InvestingViewTest, ASelectedGainIsDrawnInTheSelectionsTextColour)
{
    InvestingView view(context);
    view.resize(1400, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTableView* table = view.table();
    const int gainColumn = view.model()->sectionOf(HoldingsTableModel::gain);
    // AAA gains (green), BBB loses (red).
    const auto countOf = [&](int row, const QColor& colour) {
        const QImage image = table->viewport()->grab(table->visualRect(view.model()->index(row, gainColumn))).toImage();
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                found += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue())
                    < 30;
            }
        }
        return found;
    };
    const int aaaRow = view.model()->rowOf(aaa);
    const int bbbRow = view.model()->rowOf(bbb);
    EXPECT_GT(countOf(aaaRow, Color::green()), 0);
    EXPECT_GT(countOf(bbbRow, Color::red()), 0);
    for (const int row : {aaaRow, bbbRow}) {
        SCOPED_TRACE(row);
        const QRect cell = table->visualRect(view.model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCoreApplication::processEvents();
        ASSERT_EQ(view.selection(), view.model()->securityID(row));
        // An option built like the table's, with the selected state added, gives the selected text
        // colour that RowColors uses.
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.state |= QStyle::State_Selected;
        EXPECT_EQ(countOf(row, Color::green()), 0);
        EXPECT_EQ(countOf(row, Color::red()), 0);
        EXPECT_GT(countOf(row, RowColors::text(option)), 0);
    }
}

TEST_F(InvestingViewTest, ALongHistoryKeepsEachPixelColumnsExtremes)
{
    QList<PricePoint> history;
    for (int i = 0; i < 1000; ++i) {
        // A thousand daily points flat at 50, except a spike to 90 at point 500 and a dip to 5 at
        // point 501.
        history.append(PricePoint {day(1).addingSeconds(i * 86400LL), Decimal(i == 500 ? 90 : (i == 501 ? 5 : 50))});
    }
    // At 100 px the result has at most 202 points. It keeps the first and last dates, keeps both
    // extremes and stays in date order.
    const QList<LineChart::Point> points = SecurityInspector::chartPoints(history, 100);
    EXPECT_LE(points.size(), 202);
    EXPECT_EQ(points.front().date, history.front().date);
    EXPECT_EQ(points.back().date, history.back().date);
    const auto [low, high] = std::minmax_element(
        points.cbegin(), points.cend(), [](const auto& a, const auto& b) { return a.value < b.value; });
    EXPECT_EQ(low->value, 5.0);
    EXPECT_EQ(high->value, 90.0);
    EXPECT_TRUE(
        std::is_sorted(points.cbegin(), points.cend(), [](const auto& a, const auto& b) { return a.date < b.date; }));
    // A short history is drawn point for point.
    EXPECT_EQ(SecurityInspector::chartPoints(history.first(150), 100).size(), 150);
}

TEST_F(InvestingViewTest, PriceAxisMarksAHandfulOfMonths)
{
    // Two points the given number of days apart.
    const auto span = [](int days) {
        return QList<PricePoint> {
            PricePoint {day(1), Decimal(1)}, PricePoint {day(1).addingSeconds(days * 86400LL), Decimal(2)}};
    };
    // No history gives a stride of 1, as do 90 days. A year gives 3 and five years give 24, so
    // only a handful of months is marked.
    EXPECT_EQ(SecurityInspector::monthStride({}), 1);
    EXPECT_EQ(SecurityInspector::monthStride(span(90)), 1);
    EXPECT_EQ(SecurityInspector::monthStride(span(365)), 3);
    EXPECT_EQ(SecurityInspector::monthStride(span(5 * 365)), 24);
}

TEST_F(InvestingViewTest, EmptyPortfolioOffersAnAccountAndAnInspectorPanel)
{
    // With no activity the broker's opening 1000 is all the cash. Retirement holds none, and the
    // closed account's 500 stays out.
    library.investmentTransactions = {};
    apply();
    InvestingView view(context);
    view.show();
    EXPECT_FALSE(view.noHoldingsPanel()->isHidden());
    EXPECT_EQ(view.noHoldingsPanel()->title(), QStringLiteral("No Holdings"));
    EXPECT_EQ(view.marketValueMetric()->amount(), Decimal());
    EXPECT_TRUE(view.gainPercentLabel()->text().isEmpty());
    EXPECT_EQ(view.cashMetric()->amount(), dec("1000"));
    EXPECT_TRUE(view.inspector()->showsNoSecurity());
    view.noHoldingsPanel()->actionButton()->click();
    EXPECT_EQ(appState->sheet(), ActiveSheet::newAccount());
}

// Recording activity needs an open investment account. Once the broker and retirement accounts are
// closed, the action turns off and open investment cash drops to 0.
TEST_F(InvestingViewTest, RecordActivityNeedsAnOpenInvestmentAccount)
{
    InvestingView view(context);
    view.show();
    QAction* record = view.action(QStringLiteral("investing.recordActivity"));
    EXPECT_TRUE(record->isEnabled());
    record->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::investment(std::nullopt, std::nullopt));
    store->mutate(QStringLiteral("Edit Account"), [this](Library& l) {
        for (std::size_t i = 0; i < l.accounts.size(); ++i) {
            if (l.accounts[i].id == broker.id || l.accounts[i].id == retirement.id) {
                l.accounts.mutableAt(i).isClosed = true;
            }
        }
    });
    settle();
    EXPECT_FALSE(record->isEnabled());
    EXPECT_EQ(view.cashMetric()->amount(), Decimal());
}

TEST_F(InvestingViewTest, RowsAndToolbarOpenTheirSheets)
{
    InvestingView view(context);
    view.show();
    // An empty selection gives an empty menu; a single security gives only "Edit Security…".
    std::unique_ptr<QMenu> none = view.contextMenu({});
    EXPECT_TRUE(none->isEmpty());
    std::unique_ptr<QMenu> menu = view.contextMenu({aaa});
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Edit Security…"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::security(aaa));

    // Row 0 is BBB, the largest holding, so a double click opens its sheet.
    emit view.table()->doubleClicked(view.model()->index(0, 0));
    EXPECT_EQ(appState->sheet(), ActiveSheet::security(bbb));
    view.action(QStringLiteral("investing.newSecurity"))->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::security(std::nullopt));
    view.action(QStringLiteral("investing.updatePrices"))->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::updatePrices());
}

} // namespace
