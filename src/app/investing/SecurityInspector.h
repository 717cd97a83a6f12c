#pragma once

#include "SecurityInspection.h"
#include "frame/ShellContext.h"
#include "kit/LineChart.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QStackedLayout;

namespace tobaru
{

class ChartLegend;
class DonutChart;
class FittedLabel;
class Metric;
class MoneyText;
class UnavailablePanel;

// The investing overview's inspector column: one security's symbol, name, kind and price, its
// price history as a line, the portfolio's position in it when it is held, and the allocation
// of the whole portfolio with this security's slice highlighted. Read-only.
class SecurityInspector : public QWidget
{
    Q_OBJECT
public:
    explicit SecurityInspector(ShellContext context, QWidget* parent = nullptr);

    const std::optional<QUuid>& securityID() const { return m_securityID; }
    // Shows another security; false (nothing redrawn) when it is the one shown.
    bool setSecurityID(const std::optional<QUuid>& securityID);
    // Reads the store's current index.
    void refresh();

    const SecurityInspection& inspection() const { return m_inspection; }
    bool showsNoSecurity() const;
    bool showsPosition() const;
    LineChart* priceChart() const { return m_priceChart; }
    DonutChart* allocationChart() const { return m_allocationChart; }
    ChartLegend* allocationLegend() const { return m_allocationLegend; }

    // The widest the price line is ever drawn, in pixels (the column is at most 420 wide).
    static constexpr int maximumChartColumns = 420;
    // The history as the line's points; beyond two points a pixel column, each column's lowest
    // and highest only.
    static QList<LineChart::Point> chartPoints(const QList<PricePoint>& history, int columns);

    // A month mark every so many months, so a history of any length gets a handful of marks;
    // past a year, whole years, so the marks name the years.
    static int monthStride(const QList<PricePoint>& history);
    // The text of a row of the position grid ("Shares", "Market Value", ...); empty for none.
    QString positionText(const QString& label) const;

private:
    QWidget* makeDetails();
    QWidget* makePositionGrid();
    void showInspection();

    ShellContext m_context;
    std::optional<QUuid> m_securityID;
    SecurityInspection m_inspection;
    QStackedLayout* m_pages = nullptr;
    UnavailablePanel* m_none = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_kind = nullptr;
    Metric* m_price = nullptr;
    LineChart* m_priceChart = nullptr;
    QWidget* m_position = nullptr;
    FittedLabel* m_shares = nullptr;
    MoneyText* m_marketValue = nullptr;
    MoneyText* m_costBasis = nullptr;
    MoneyText* m_unrealizedGain = nullptr;
    MoneyText* m_realizedGain = nullptr;
    DonutChart* m_allocationChart = nullptr;
    ChartLegend* m_allocationLegend = nullptr;
};

} // namespace tobaru
