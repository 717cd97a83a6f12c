#pragma once

#include "kit/DonutChart.h"
#include "kit/Formatting.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace tobaru
{

// The list beside a donut, painted as plain text: per item a colour dot (the palette colour of
// its position, as DonutChart gives it), the name on one line (elided, never read as markup),
// optionally its share of the listed total, and its amount, red below zero. Names give way
// first; figures keep their full width at the trailing edge.
class ChartLegend : public QWidget
{
    Q_OBJECT
public:
    struct Style {
        int dotSize = 8;
        int rowSpacing = 7;
        // Between the dot and the name, and between the columns.
        int spacing = 8;
        // The least room between the name and the figures.
        int minimumGap = 0;
        bool showsShares = false;
        // The least width of the figure columns; a wider figure widens its column.
        int shareWidth = 44;
        int amountWidth = 0;
        // Amounts not below zero in the secondary text style (otherwise the primary).
        bool secondaryAmounts = true;
        // Zero: no limit.
        int maximumWidth = 0;

        friend bool operator==(const Style&, const Style&) = default;
    };

    // One row as shown.
    struct Row {
        QString name;
        QColor dot;
        // Empty when shares are not shown or the total is not above zero.
        QString share;
        QString amount;
        bool amountRed = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit ChartLegend(QWidget* parent = nullptr);

    void setItems(const QList<DonutChart::Item>& items);
    const QList<DonutChart::Item>& items() const { return m_items; }
    void setStyle(const Style& style);
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);

    const QList<Row>& rows() const { return m_rows; }
    static QList<Row> rowsFor(
        const QList<DonutChart::Item>& items, bool showsShares, QStringView currencyCode, const Formatting& formatting);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    int rowHeight() const;
    int figuresWidth() const;
    int widestFigure(QString Row::*text, int least) const;

    QList<DonutChart::Item> m_items;
    QList<Row> m_rows;
    Style m_style;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
};

} // namespace tobaru
