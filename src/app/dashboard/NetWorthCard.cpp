/*
 * Shows net worth as a large metric, a change line with an arrow and an amount, and a 150-pixel
 * chart on a month scale. The constructor lays these out with no figures. Each setFigures call
 * fills all three from one DashboardFigures::NetWorth, along with the currency, calendar and
 * formatting they use.
 */
#include "NetWorthCard.h"

#include "kit/Color.h"
#include "kit/Icons.h"
#include "kit/LineChart.h"
#include "kit/Metric.h"
#include "kit/MoneyText.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

NetWorthCard::NetWorthCard(QWidget* parent)
    : Card(QStringLiteral("Net Worth"), QStringLiteral("chart.line.uptrend.xyaxis"), parent)
{
    setObjectName(QStringLiteral("netWorthCard"));
    // The accessory label is fixed text; the span of the series itself comes from the figures.
    setAccessory(TextLabel::secondary(QStringLiteral("12 months"), Typography::callout()));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_today = new Metric(QStringLiteral("Today"), Decimal(), QColor(), true);
    top->addWidget(m_today, 1, Qt::AlignBottom);
    auto* change = new QWidget;
    change->setToolTip(QStringLiteral("Change since last month end"));
    auto* changeRow = new QHBoxLayout(change);
    changeRow->setContentsMargins(0, 0, 0, 0);
    changeRow->setSpacing(4);
    m_changeIcon = new QLabel;
    QFont font = Typography::withMonospacedDigits(Typography::callout());
    font.setWeight(QFont::Medium);
    // The change shows whole, else compact, else cut with "…", the whole figure in its tooltip.
    m_changeText = new MoneyText;
    m_changeText->setObjectName(QStringLiteral("netWorthChange"));
    m_changeText->setFont(font);
    changeRow->addWidget(m_changeIcon);
    changeRow->addWidget(m_changeText);
    top->addWidget(change, 0, Qt::AlignBottom);
    column->addLayout(top);

    m_chart = new LineChart;
    m_chart->setFixedHeight(150);
    m_chart->setTimeScale(LineChart::TimeScale::months, 2);
    column->addWidget(m_chart);
    setContent(content);
}

void NetWorthCard::setFigures(const DashboardFigures::NetWorth& figures, const QString& currencyCode,
    const Calendar& calendar, const Formatting& formatting)
{
    m_today->setCurrencyCode(currencyCode);
    m_today->setFormatting(formatting);
    m_today->setAmount(figures.today);

    // Only a change that isNegative flags gets red and the down-right arrow. Every other change,
    // zero included unless isNegative says otherwise, gets green and the up-right arrow.
    m_changeNegative = figures.change.isNegative();
    m_changeSymbol = m_changeNegative ? QStringLiteral("arrow.down.right") : QStringLiteral("arrow.up.right");
    const QColor tint = m_changeNegative ? Color::red() : Color::green();
    m_changeText->setCurrencyCode(currencyCode);
    m_changeText->setFormatting(formatting);
    m_changeText->setAmount(figures.change);
    Color::setTextColor(*m_changeText, QPalette::WindowText, tint);
    // The arrow's height is the change text's line height, and it is drawn at the widget's device
    // pixel ratio, so it matches the text and stays sharp on high-density screens.
    const int size = QFontMetrics(m_changeText->font()).height();
    m_changeIcon->setPixmap(Icons::pixmap(m_changeSymbol, size, tint, devicePixelRatioF()));

    // The chart takes each month's net worth as a double, so its points carry floating-point
    // values, while the metric and the change keep their exact Decimal amounts.
    QList<LineChart::Point> points;
    points.reserve(figures.series.size());
    for (const NetWorthPoint& point : figures.series) {
        points.append(LineChart::Point {point.date, point.netWorth().doubleValue()});
    }
    m_chart->setCurrencyCode(currencyCode);
    // The chart gets the calendar on every call, so a new calendar redraws the month axis along
    // with the new points.
    m_chart->setCalendar(calendar);
    m_chart->setPoints(points);
}

} // namespace tobaru
