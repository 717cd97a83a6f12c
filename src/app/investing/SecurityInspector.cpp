/*
 * Shows one security in the inspector pane. A stacked layout switches between a no-selection panel
 * and a scrolling details page holding the header, price, price chart, position grid and
 * allocation ring. setSecurityID stores the id and refresh rebuilds a SecurityInspection from the
 * store's index, which showInspection then copies into the widgets. Long price histories are
 * thinned by chartPoints to about two points per chart column, and monthStride picks the spacing
 * of the time axis. The query methods at the end read what is currently on show.
 */
#include "SecurityInspector.h"

#include "UnavailablePanel.h"
#include "index/LibraryIndex.h"
#include "kit/ChartLegend.h"
#include "kit/Color.h"
#include "kit/DonutChart.h"
#include "kit/FittedLabel.h"
#include "kit/LineChart.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"
#include "model/SecurityKind.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tobaru
{

namespace
{

// The kind of a security in small type on a faint capsule.
class KindBadge : public QLabel
{
public:
    // The margins pad the text inside the capsule; the fixed policy keeps the badge as wide as its
    // text rather than the column.
    KindBadge()
    {
        setTextFormat(Qt::PlainText);
        setFont(Typography::caption());
        setContentsMargins(6, 2, 6, 2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    // Draws the capsule first and then lets QLabel draw the text over it. The half-pixel inset
    // keeps the antialiased edge inside the widget, and a radius of half the height gives round
    // ends.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::quaternary(QGuiApplication::palette()));
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // Ends this painter before QLabel opens its own on the same widget.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// A right-aligned figure with even-width digits, so the grid's numbers line up by place.
MoneyText* gridMoney(bool showsPositiveSign)
{
    auto* money = new MoneyText(Decimal(), true, showsPositiveSign);
    money->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    money->setFont(Typography::withMonospacedDigits(money->font()));
    // The column is as wide as it is: a figure too large for it shows compact or cut with "…"
    // rather than widening the column past the window.
    money->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return money;
}

} // namespace

SecurityInspector::SecurityInspector(ShellContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("securityInspector"));
    // Page 0 is the no-selection panel and page 1 the details; showInspection and showsNoSecurity
    // depend on this order.
    m_pages = new QStackedLayout(this);
    m_none = new UnavailablePanel(QStringLiteral("No Security Selected"), QStringLiteral("chart.line.uptrend.xyaxis"));
    m_none->setObjectName(QStringLiteral("noSecuritySelected"));
    m_pages->addWidget(m_none);
    m_pages->addWidget(makeDetails());
    // Fills the pages for the starting id, showing the no-selection panel when there is none.
    refresh();
}

QWidget* SecurityInspector::makeDetails()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inspectorDetails"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the content's width stays the same whether or not the details outgrow the
    // height.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    // Narrow sides: at the inspector's least width its legend and figures fit beside the scroll bar.
    stack->setContentsMargins(12, 16, 12, 16);
    stack->setSpacing(18);

    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    QFont symbolFont = Typography::title2();
    symbolFont.setBold(true);
    m_symbol = TextLabel::make(QString(), symbolFont);
    m_symbol->setObjectName(QStringLiteral("inspectorSymbol"));
    m_name = TextLabel::secondary(QString(), Typography::body());
    m_name->setObjectName(QStringLiteral("inspectorName"));
    m_name->setWordWrap(true);
    m_kind = new KindBadge;
    m_kind->setObjectName(QStringLiteral("inspectorKind"));
    header->addWidget(m_symbol);
    header->addWidget(m_name);
    header->addWidget(m_kind, 0, Qt::AlignLeading);
    stack->addLayout(header);

    m_price = new Metric(QStringLiteral("Price"), Decimal(), QColor(), true);
    stack->addWidget(m_price);

    m_priceChart = new LineChart;
    m_priceChart->setObjectName(QStringLiteral("priceChart"));
    m_priceChart->setAreaVisible(false);
    m_priceChart->setIncludesZero(false);
    m_priceChart->setCalendar(m_context.clock->calendar());
    m_priceChart->setFixedHeight(140);
    stack->addWidget(m_priceChart);

    // The position grid sits between the price chart and the allocation divider.
    stack->addWidget(makePositionGrid());

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    stack->addWidget(divider);
    stack->addWidget(TextLabel::make(QStringLiteral("Allocation"), Typography::headline()));

    m_allocationChart = new DonutChart;
    m_allocationChart->setObjectName(QStringLiteral("allocationChart"));
    DonutChart::Style style;
    style.innerRadiusRatio = 0.6;
    style.angularInset = 1;
    m_allocationChart->setStyle(style);
    m_allocationChart->setFixedHeight(180);
    // The ring draws in the width it is given, narrower than its ideal in a narrow inspector.
    m_allocationChart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(m_allocationChart);
    m_allocationLegend = new ChartLegend;
    m_allocationLegend->setObjectName(QStringLiteral("allocationLegend"));
    stack->addWidget(m_allocationLegend);
    stack->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

QWidget* SecurityInspector::makePositionGrid()
{
    // Kept as a member: showInspection hides it when the security is not held, and positionText
    // searches its children.
    m_position = new QWidget;
    m_position->setObjectName(QStringLiteral("inspectorPosition"));
    auto* grid = new QGridLayout(m_position);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    auto* shares = new FittedLabel;
    shares->setFont(Typography::withMonospacedDigits(Typography::body()));
    shares->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    shares->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_shares = shares;
    m_marketValue = gridMoney(false);
    m_costBasis = gridMoney(false);
    m_unrealizedGain = gridMoney(true);
    m_realizedGain = gridMoney(true);
    // The labels double as object names, which positionText uses to find a figure by its caption.
    const std::array<std::pair<QString, QLabel*>, 5> rows = {{
        {QStringLiteral("Shares"), m_shares},
        {QStringLiteral("Market Value"), m_marketValue},
        {QStringLiteral("Cost Basis"), m_costBasis},
        {QStringLiteral("Unrealized Gain"), m_unrealizedGain},
        {QStringLiteral("Realized Gain"), m_realizedGain},
    }};
    int row = 0;
    for (const auto& [label, value] : rows) {
        // The captions give way before the figures in a narrow inspector.
        auto* caption = new FittedLabel({label});
        caption->setFont(Typography::body());
        Color::setTextShade(*caption, QPalette::WindowText, Color::Shade::secondary);
        value->setObjectName(label);
        grid->addWidget(caption, row, 0, Qt::AlignLeading);
        grid->addWidget(value, row, 1, Qt::AlignTrailing);
        ++row;
    }
    // The figures' column takes the spare width; the captions keep only their own.
    grid->setColumnStretch(1, 1);
    return m_position;
}

// Returns false and does nothing for the same id, so callers can tell whether the inspector
// changed.
bool SecurityInspector::setSecurityID(const std::optional<QUuid>& securityID)
{
    if (m_securityID == securityID) {
        return false;
    }
    m_securityID = securityID;
    refresh();
    return true;
}

void SecurityInspector::refresh()
{
    // Rebuilt from the current index on each call, so a call after a library change picks up new
    // prices and holdings.
    m_inspection = SecurityInspection::of(*m_context.store->index(), m_securityID);
    showInspection();
}

void SecurityInspector::showInspection()
{
    if (!m_inspection.security) {
        // The details widgets keep their last contents; they are simply not on show.
        m_pages->setCurrentWidget(m_none);
        return;
    }
    const Security& security = *m_inspection.security;
    const QString code = m_context.currencyCode();
    m_symbol->setText(security.symbol);
    m_name->setText(security.name);
    m_kind->setText(title(security.kind));
    m_price->setCurrencyCode(code);
    m_price->setAmount(security.price);

    m_priceChart->setCurrencyCode(code);
    m_priceChart->setTimeScale(LineChart::TimeScale::months, monthStride(security.priceHistory));
    m_priceChart->setPoints(chartPoints(security.priceHistory, maximumChartColumns));

    QList<DonutChart::Item> items;
    items.reserve(m_inspection.allocation.size());
    // The index of the first highlighted slice; items follow the allocation one for one, so it is
    // also the item's index.
    std::optional<qsizetype> highlighted;
    for (const SecurityInspection::Slice& slice : m_inspection.allocation) {
        if (slice.highlighted && !highlighted) {
            highlighted = items.size();
        }
        items.append(DonutChart::Item {slice.name, slice.value});
    }
    m_allocationChart->setItems(items);
    m_allocationChart->setHighlightedItem(highlighted);
    // No highlighted slice means the security is not held, so the whole ring is dimmed.
    m_allocationChart->setAllDimmed(!highlighted);
    m_allocationLegend->setCurrencyCode(code);
    m_allocationLegend->setItems(items);

    m_position->setVisible(m_inspection.position.has_value());
    if (m_inspection.position) {
        const Holding& holding = *m_inspection.position;
        m_shares->setTexts({Formatting().number(holding.shares, 0, 4)});
        const Decimal value = holding.marketValue();
        // For example, a value of 1,200 on a cost of 1,000 shows an unrealized gain of 200.
        const std::array<std::pair<MoneyText*, Decimal>, 4> figures = {{
            {m_marketValue, value},
            {m_costBasis, holding.costBasis},
            {m_unrealizedGain, value - holding.costBasis},
            {m_realizedGain, holding.realizedGain},
        }};
        for (const auto& [money, amount] : figures) {
            money->setCurrencyCode(code);
            money->setAmount(amount);
        }
    }
    // Page 1 is the details scroll area added second in the constructor.
    m_pages->setCurrentIndex(1);
}

// With 300 columns, for example, a history of up to 600 points is drawn whole, and one of 601 or
// more is thinned.
QList<LineChart::Point> SecurityInspector::chartPoints(const QList<PricePoint>& history, int columns)
{
    QList<LineChart::Point> points;
    const qsizetype count = history.size();
    if (count <= 2 * static_cast<qsizetype>(columns)) {
        points.reserve(count);
        for (const PricePoint& point : history) {
            points.append(LineChart::Point {point.date, point.price.doubleValue()});
        }
        return points;
    }
    // More points than the line has pixels: each column of the width keeps its lowest and its
    // highest point, in date order, so the line looks the same and costs a fraction to draw.
    points.reserve(2 * columns + 2);
    // Adds a point only when it is later than the last kept one, so a point kept twice (low equal
    // to high, or an end already kept) appears once, and points sharing a date with the last kept
    // one are dropped.
    const auto keep = [&](qsizetype at) {
        if (points.isEmpty() || points.back().date < history[at].date) {
            points.append(LineChart::Point {history[at].date, history[at].price.doubleValue()});
        }
    };
    // The ends stay, so the line spans the whole history.
    keep(0);
    // Dates as microsecond counts; span is the whole history's length, which the columns divide
    // into equal stretches of time.
    const double first = static_cast<double>(history.front().date.microseconds());
    const double span = static_cast<double>(history.back().date.microseconds()) - first;
    qsizetype start = 0;
    // Column c takes the points dated before first + span × (c + 1) / columns, starting where the
    // previous column stopped; the last column takes all the rest, so rounding never loses the
    // newest points.
    for (int column = 0; column < columns && start < count; ++column) {
        const double end = first + span * (column + 1) / columns;
        qsizetype low = start;
        qsizetype high = start;
        qsizetype next = start;
        while (
            next < count && (column == columns - 1 || static_cast<double>(history[next].date.microseconds()) < end)) {
            if (history[next].price < history[low].price) {
                low = next;
            }
            if (history[next].price > history[high].price) {
                high = next;
            }
            ++next;
        }
        // The lower index goes first to keep date order: with the high at 4 and the low at 7, 4 is
        // kept before 7.
        keep(std::min(low, high));
        keep(std::max(low, high));
        start = next;
    }
    // The newest point closes the line; keep skips it when the last column already kept it.
    keep(count - 1);
    return points;
}

// Picks the month spacing of the time axis so the history spans at most four steps; fewer than two
// points have no span and get 1.
int SecurityInspector::monthStride(const QList<PricePoint>& history)
{
    if (history.size() < 2) {
        return 1;
    }
    // An average month in seconds, so the month count is approximate.
    constexpr double secondsPerMonth = 30.44 * 86400;
    const double months
        = static_cast<double>(history.back().date.seconds() - history.front().date.seconds()) / secondsPerMonth;
    // The first stride giving at most four steps wins: 30 months gives 30, 15 and 10 steps with
    // strides 1 to 3, then 2.5 with 12, so 12. Beyond 480 months no stride fits and 240 is
    // returned.
    for (const int stride : {1, 2, 3, 12, 24, 60, 120}) {
        if (months / stride <= 4) {
            return stride;
        }
    }
    return 240;
}

bool SecurityInspector::showsNoSecurity() const
{
    return m_pages->currentWidget() == m_none;
}

bool SecurityInspector::showsPosition() const
{
    // isHidden rather than isVisible: isVisible is false whenever the inspector itself is off
    // screen, while isHidden reflects only setVisible on the grid.
    return !showsNoSecurity() && !m_position->isHidden();
}

// Empty when the position grid is not showing or no figure carries that caption as its name.
QString SecurityInspector::positionText(const QString& label) const
{
    if (!showsPosition()) {
        return {};
    }
    const auto* value = m_position->findChild<QLabel*>(label);
    return value ? value->text() : QString();
}

} // namespace tobaru
