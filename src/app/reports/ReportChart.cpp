/*
 * Builds the chart area of one report as a stack of pages: a row of headline figures for cash flow
 * and tax, or a drawing (a donut with its legend, or a bar chart) and, for categories, payees and
 * the portfolio, a "No Data" page. The constructor picks the pages by kind; update then reads the
 * figures from the ReportSource and either fills the metrics or hands ranked items to showItems or
 * monthly series to showMonths. Two local widgets, DonutRow and FigureRow, switch between a
 * side-by-side and a stacked layout from the width they are given.
 */
#include "ReportChart.h"

#include "BarAnnotations.h"
#include "ReportSource.h"
#include "frame/PlaceholderScreen.h"
#include "index/LibraryIndex.h"
#include "kit/BarChart.h"
#include "kit/ChartLegend.h"
#include "kit/ChartMarks.h"
#include "kit/Color.h"
#include "kit/DonutChart.h"
#include "kit/Metric.h"
#include "kit/Typography.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QStackedLayout>

namespace tobaru
{

namespace
{

// Returns a copy with the given alpha; the net worth bars use it so the assets and liabilities
// draw at about half opacity.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// The donut beside its legend where the row is wide enough for both at their least, else the
// legend under the donut. The row asks for no more width than the stacked form needs, so a
// narrow page never scrolls sideways for it.
class DonutRow : public QWidget
{
public:
    DonutRow(QWidget* donut, QWidget* legend)
        : m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
        , m_donut(donut)
        , m_legend(legend)
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(24);
        // The layout sets no minimum size on the row, so the minimumSizeHint below is the one the
        // parent sees.
        m_layout->setSizeConstraint(QLayout::SetNoConstraint);
        m_layout->addWidget(donut, 0, Qt::AlignVCenter);
        // Across, the legend takes the room beside the donut, up to its maximum width, so names
        // are not cut short early.
        m_layout->addWidget(legend, 1, Qt::AlignVCenter);
    }

    QSize minimumSizeHint() const override
    {
        // The least width is that of the stacked form, the wider of the two alone; the height
        // follows whichever form is current.
        return {std::max(m_donut->minimumWidth(), m_legend->minimumSizeHint().width()),
            QWidget::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Example: the 240-pixel donut, the 24 spacing and a legend whose least width is 200 need
        // 464 pixels; at 463 the row stacks.
        const int sideBySide = m_donut->minimumWidth() + m_layout->spacing() + m_legend->minimumSizeHint().width();
        const bool across = width() >= sideBySide;
        // The direction and alignments change only when the form flips, so resizes within one form
        // leave the layout alone.
        if (across != (m_layout->direction() == QBoxLayout::LeftToRight)) {
            m_layout->setDirection(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            m_layout->setAlignment(m_donut, across ? Qt::AlignVCenter : Qt::AlignHCenter);
            m_layout->setAlignment(m_legend, across ? Qt::AlignVCenter : Qt::Alignment());
            // The stacked form is taller, so the parent must ask for the size hints again.
            updateGeometry();
        }
    }

private:
    QBoxLayout* m_layout;
    QWidget* m_donut;
    QWidget* m_legend;
};

// Headline figures side by side where each fits whole at its least size, else one above the
// other, so a narrow page shows every figure whole rather than cut.
class FigureRow : public QWidget
{
public:
    FigureRow()
        : m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(acrossSpacing);
        QSizePolicy policy = sizePolicy();
        // Lets the parent layout ask heightForWidth rather than use a fixed height.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void addFigure(Metric* metric)
    {
        m_metrics.append(metric);
        // Across, each figure takes an equal share of the row.
        m_layout->addWidget(metric, 1);
    }

    // Lays the figures out again for their current amounts.
    void refit()
    {
        // Called on resize and after update sets new amounts, since a figure's least width depends
        // on its amount.
        const bool across = fitsAcross(width());
        if (across != (m_layout->direction() == QBoxLayout::LeftToRight)) {
            m_layout->setDirection(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            m_layout->setSpacing(across ? acrossSpacing : stackedSpacing);
        }
        // The height follows the amounts too.
        updateGeometry();
    }

    // The row's height is a function of the width it is given, answered before it is laid out
    // at that width, so the card around it is as tall as the layout the row will take.
    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        int tallest = 0;
        int stacked = 0;
        for (const Metric* metric : std::as_const(m_metrics)) {
            tallest = std::max(tallest, metric->sizeHint().height());
            stacked += metric->sizeHint().height();
        }
        const auto count = static_cast<int>(m_metrics.size());
        // Example: figures 40, 44 and 40 high are 44 across, or 124 plus 2 × 12 = 148 stacked.
        return fitsAcross(width) ? tallest : stacked + std::max(0, count - 1) * stackedSpacing;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        refit();
    }

private:
    static constexpr int acrossSpacing = 24;
    static constexpr int stackedSpacing = 12;

    // Whether every caption and figure reads whole side by side, each in an equal share at its
    // least size.
    bool fitsAcross(int width) const
    {
        int widest = 0;
        for (const Metric* metric : std::as_const(m_metrics)) {
            widest = std::max(widest, metric->minimumSizeHint().width());
        }
        const auto count = static_cast<int>(m_metrics.size());
        // Example: three figures with the widest at 150 need 3 × 150 + 2 × 24 = 498 pixels. With
        // no figures this is 0 >= -24, so an empty row counts as across.
        return width >= count * widest + (count - 1) * acrossSpacing;
    }

    QBoxLayout* m_layout;
    QList<Metric*> m_metrics;
};

} // namespace

ReportChart::ReportChart(ReportKind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("reportChart"));
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    // Cash flow and tax return early: they have only the figure row, so m_drawing and m_empty stay
    // null for them.
    switch (kind) {
    case ReportKind::cashFlow:
        makeFigures({QStringLiteral("Total Inflows"), QStringLiteral("Total Outflows"), QStringLiteral("Net")},
            {Color::green(), Color::orange(), QColor()});
        return;
    case ReportKind::tax:
        makeFigures({QStringLiteral("Taxable Income"), QStringLiteral("Tax-Related Expenses")},
            {Color::green(), Color::orange()});
        return;
    case ReportKind::spendingByCategory:
    case ReportKind::spendingByPayee:
    case ReportKind::portfolio: {
        auto* empty = new PlaceholderScreen(QStringLiteral("No Data"), QStringLiteral("chart.bar.xaxis"),
            QStringLiteral("There’s no activity in this period."));
        empty->setObjectName(QStringLiteral("reportEmptyState"));
        empty->setFixedHeight(emptyStateHeight);
        m_empty = empty;
        // The empty page is added first, so for these three kinds it is the page on show until the
        // first update.
        m_pages->addWidget(m_empty);
        break;
    }
    case ReportKind::incomeExpense:
    case ReportKind::netWorth:
        break;
    }
    // The donut serves categories and the portfolio; payees, income and expense, and net worth get
    // bars.
    m_drawing = kind == ReportKind::spendingByCategory || kind == ReportKind::portfolio ? makeDonut() : makeBars();
    m_pages->addWidget(m_drawing);
}

void ReportChart::makeFigures(const QStringList& titles, const QList<QColor>& tints)
{
    auto* row = new FigureRow;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // Each figure starts at a zero amount; update sets the real ones.
        auto* metric = new Metric(titles[i], Decimal(), tints[i], true);
        m_metrics.append(metric);
        row->addFigure(metric);
    }
    Metric::shareFigures(m_metrics);
    m_figures = row;
    m_pages->addWidget(row);
}

QWidget* ReportChart::makeDonut()
{
    m_donut = new DonutChart;
    m_donut->setObjectName(QStringLiteral("reportDonut"));
    m_donut->setFixedSize(donutSize, donutSize);
    m_donut->setStyle({0.58, 1.5, 4});
    m_legend = new ChartLegend;
    m_legend->setObjectName(QStringLiteral("reportLegend"));
    m_legend->setStyle({9, 8, 8, 16, true, 44, 110, false, 460});
    return new DonutRow(m_donut, m_legend);
}

QWidget* ReportChart::makeBars()
{
    switch (m_kind) {
    case ReportKind::incomeExpense:
        m_bars = new BarChart(BarChart::Layout::grouped);
        m_bars->setFixedHeight(incomeExpenseHeight);
        m_bars->setLegendVisible(true);
        break;
    case ReportKind::netWorth:
        m_bars = new BarChart(BarChart::Layout::stacked);
        m_bars->setFixedHeight(netWorthHeight);
        m_bars->setLegendVisible(true);
        break;
    default:
        // Only the payee chart reaches this branch; its value axis is hidden and each bar carries
        // its amount as text instead, so m_annotations is null for every other kind.
        m_bars = new BarChart(BarChart::Layout::horizontal);
        m_bars->setValueAxisVisible(false);
        m_annotations = new BarAnnotations(*m_bars);
        break;
    }
    m_bars->setObjectName(QStringLiteral("reportBars"));
    return m_bars;
}

bool ReportChart::showsEmptyState() const
{
    // False for kinds with no empty page, where m_empty is null.
    return m_empty && m_pages->currentWidget() == m_empty;
}

void ReportChart::showItems(
    const QList<ReportFigures::Item>& items, const ReportSource& source, const QString& currencyCode)
{
    m_items = items;
    // Only the donut and payee kinds reach here, and each has an empty page to fall back to.
    m_pages->setCurrentWidget(items.isEmpty() ? m_empty : m_drawing);
    // The donut and its legend get the same sectors, so colours and order match.
    if (m_donut) {
        QList<DonutChart::Item> sectors;
        sectors.reserve(items.size());
        for (const ReportFigures::Item& item : items) {
            sectors.append({item.name, item.value});
        }
        m_donut->setItems(sectors);
        m_legend->setCurrencyCode(currencyCode);
        m_legend->setFormatting(source.formatting);
        m_legend->setItems(sectors);
        return;
    }
    QStringList payees;
    QList<double> totals;
    QStringList texts;
    // Qt Charts draws a horizontal bar series' first category at the bottom and reverses no bar
    // axis, so the ranking goes in from the smallest: the largest payee ends up on top.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        payees.append(item->name);
        totals.append(item->value.doubleValue());
        texts.append(source.formatting.currency(item->value, currencyCode));
    }
    // The height grows with the number of payees. Example: items A 300, B 200, C 100 become
    // categories C, B, A, with A drawn at the top.
    m_bars->setFixedHeight(ReportFigures::payeeChartHeight(items.size()));
    m_bars->setCurrencyCode(currencyCode);
    m_bars->setFormatting(source.formatting);
    m_bars->setCategories(payees);
    m_bars->setSeries({{QStringLiteral("Total"), Color::blue(), totals}});
    // The texts are built in the same reversed order as the categories, so text i labels bar i.
    m_annotations->setTexts(texts);
}

void ReportChart::showMonths(const ReportSource& source, const QString& currencyCode)
{
    QStringList months;
    // Where the months are too many to name, each January is marked with its year.
    QList<ChartMarks::Mark> years;
    QList<BarChart::Series> series;
    BarChart::Line line;
    // Income and expense come from ReportFigures::months, capped at ReportPeriod::maxMonths; net
    // worth asks the index for 12 points.
    if (m_kind == ReportKind::incomeExpense) {
        const QList<MonthlyCashFlow> flows = ReportFigures::months(source);
        series = {{QStringLiteral("Income"), Color::green(), {}}, {QStringLiteral("Expenses"), Color::orange(), {}}};
        line = {QStringLiteral("Net"), Color::blue(), {}};
        for (const MonthlyCashFlow& flow : flows) {
            if (source.calendar.month(flow.month) == 1) {
                // months.size() before the append is the category index of this January, where its
                // year mark goes.
                years.append(
                    {static_cast<double>(months.size()), source.formatting.date(flow.month, source.calendar, u"y")});
            }
            months.append(ChartMarks::monthName(flow.month, source.calendar, source.formatting));
            series[0].values.append(flow.income.doubleValue());
            series[1].values.append(flow.expenses.doubleValue());
            line.values.append(flow.net().doubleValue());
        }
    } else {
        const QList<NetWorthPoint> points = source.index.netWorthSeries(12, source.calendar);
        series = {{QStringLiteral("Assets"), faded(Color::teal(), 0.5), {}},
            {QStringLiteral("Liabilities"), faded(Color::red(), 0.45), {}}};
        // The net worth line gets a width of its own; the net line of income and expense does not.
        line = {QStringLiteral("Net Worth"), Color::blue(), {}, netWorthLineWidth};
        for (const NetWorthPoint& point : points) {
            months.append(ChartMarks::monthName(point.date, source.calendar, source.formatting));
            series[0].values.append(point.assets.doubleValue());
            series[1].values.append(point.liabilities.doubleValue());
            line.values.append(point.netWorth().doubleValue());
        }
    }
    m_bars->setCurrencyCode(currencyCode);
    m_bars->setFormatting(source.formatting);
    m_bars->setCategories(months);
    m_bars->setCategoryMarks(years);
    m_bars->setSeries(series);
    m_bars->setLine(line);
    // These kinds have no empty page, so the drawing is always what shows.
    m_pages->setCurrentWidget(m_drawing);
}

void ReportChart::update(const ReportSource& source, const QString& currencyCode)
{
    // For kinds other than cash flow and tax the list is empty and this loop does nothing.
    for (Metric* metric : std::as_const(m_metrics)) {
        metric->setCurrencyCode(currencyCode);
        metric->setFormatting(source.formatting);
    }
    switch (m_kind) {
    case ReportKind::spendingByCategory:
        showItems(ReportFigures::categorySlices(source), source, currencyCode);
        return;
    case ReportKind::spendingByPayee:
        showItems(ReportFigures::payeeBars(source), source, currencyCode);
        return;
    case ReportKind::portfolio:
        showItems(ReportFigures::portfolioGroups(source.index), source, currencyCode);
        return;
    case ReportKind::cashFlow: {
        const ReportFigures::CashFlowFigures figures = ReportFigures::cashFlow(source);
        // The indices follow the titles given in the constructor: inflows, outflows, net.
        m_metrics[0]->setAmount(figures.inflows);
        m_metrics[1]->setAmount(figures.outflows);
        m_metrics[2]->setAmount(figures.net);
        // m_figures is only ever set, in makeFigures, to a FigureRow; it is refitted because new
        // amounts change the figures' widths and heights.
        static_cast<FigureRow*>(m_figures)->refit();
        return;
    }
    case ReportKind::tax: {
        const ReportFigures::TaxFigures figures = ReportFigures::tax(source);
        m_metrics[0]->setAmount(figures.taxableIncome);
        m_metrics[1]->setAmount(figures.taxRelatedExpenses);
        static_cast<FigureRow*>(m_figures)->refit();
        return;
    }
    case ReportKind::incomeExpense:
    case ReportKind::netWorth:
        showMonths(source, currencyCode);
        return;
    }
}

} // namespace tobaru
