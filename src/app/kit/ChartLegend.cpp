/*
 * Lays out a donut chart's items as legend rows: a coloured dot, the name, an optional share and
 * the amount. Each setter calls refresh, which turns the items into Row values with rowsFor and
 * triggers a new size and repaint. sizeHint, minimumSizeHint and paintEvent all measure the same
 * rows, so the columns they compute agree.
 */
#include "ChartLegend.h"

#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/Typography.h"

#include <QPainter>

#include <algorithm>

namespace tobaru
{

namespace
{

QFont legendFont()
{
    return Typography::callout();
}

QFont figureFont()
{
    return Typography::withMonospacedDigits(Typography::callout());
}

} // namespace

ChartLegend::ChartLegend(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChartLegend::setItems(const QList<DonutChart::Item>& items)
{
    // Identical items skip the rebuild; setStyle and setFormatting always refresh.
    if (items == m_items) {
        return;
    }
    m_items = items;
    refresh();
}

void ChartLegend::setStyle(const Style& style)
{
    m_style = style;
    refresh();
}

void ChartLegend::setCurrencyCode(const QString& code)
{
    if (code == m_currencyCode) {
        return;
    }
    m_currencyCode = code;
    refresh();
}

void ChartLegend::setFormatting(const Formatting& formatting)
{
    m_formatting = formatting;
    refresh();
}

QList<ChartLegend::Row> ChartLegend::rowsFor(
    const QList<DonutChart::Item>& items, bool showsShares, QStringView currencyCode, const Formatting& formatting)
{
    Decimal sum;
    for (const DonutChart::Item& item : items) {
        sum += item.value;
    }
    // Shares appear only when the total is positive, so a zero or negative sum never becomes the
    // divisor.
    const bool shares = showsShares && sum > Decimal();
    QList<Row> rows;
    rows.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const DonutChart::Item& item = items[i];
        Row row;
        row.name = item.name;
        // The dot takes its colour from the item's index, so it should match the slice at the same
        // position in the donut.
        row.dot = Color::chartColor(i);
        if (shares) {
            // For values 30 and 10 the sum is 40, and the shares 0.75 and 0.25 go to percent.
            row.share = formatting.percent((item.value / sum).doubleValue());
        }
        row.amount = MoneyText::formatted(item.value, false, currencyCode, formatting);
        // A negative amount is drawn in red, whatever secondaryAmounts says.
        row.amountRed = item.value.isNegative();
        rows.append(row);
    }
    return rows;
}

void ChartLegend::refresh()
{
    m_rows = rowsFor(m_items, m_style.showsShares, m_currencyCode, m_formatting);
    // A maximumWidth of zero or less means no limit.
    setMaximumWidth(m_style.maximumWidth > 0 ? m_style.maximumWidth : QWIDGETSIZE_MAX);
    updateGeometry();
    update();
}

int ChartLegend::rowHeight() const
{
    // The row is as tall as the taller of a line of text and the dot.
    return std::max(QFontMetrics(legendFont()).height(), m_style.dotSize);
}

int ChartLegend::widestFigure(QString Row::*text, int least) const
{
    // A set width is the least a column takes: a wider figure widens it rather than being cut.
    const QFontMetrics metrics(figureFont());
    int widest = least;
    for (const Row& row : m_rows) {
        // The pointer to member lets one loop measure either the amount column or the share
        // column.
        widest = std::max(widest, metrics.horizontalAdvance(row.*text));
    }
    return widest;
}

int ChartLegend::figuresWidth() const
{
    const int amount = widestFigure(&Row::amount, m_style.amountWidth);
    // The share column and the space before it count only when shares are shown.
    return amount + (m_style.showsShares ? widestFigure(&Row::share, m_style.shareWidth) + m_style.spacing : 0);
}

QSize ChartLegend::sizeHint() const
{
    const QFontMetrics metrics(legendFont());
    int names = 0;
    for (const Row& row : m_rows) {
        names = std::max(names, metrics.horizontalAdvance(row.name));
    }
    const int width
        = m_style.dotSize + m_style.spacing + names + std::max(m_style.minimumGap, m_style.spacing) + figuresWidth();
    const auto count = static_cast<int>(m_rows.size());
    // For example, 3 rows of height 20 with rowSpacing 4 give 3×20 + 2×4 = 68.
    const int height = count == 0 ? 0 : count * rowHeight() + (count - 1) * m_style.rowSpacing;
    return {width, height};
}

QSize ChartLegend::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // Names get only 40 pixels here; paintEvent elides any that do not fit.
    return {m_style.dotSize + m_style.spacing + 40 + m_style.minimumGap + figuresWidth(), hint.height()};
}

void ChartLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics nameMetrics(legendFont());
    const int height = rowHeight();
    const int amountWidth = widestFigure(&Row::amount, m_style.amountWidth);
    const int shareWidth = m_style.showsShares ? widestFigure(&Row::share, m_style.shareWidth) : 0;
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = Color::secondary(palette());
    int top = 0;
    for (const Row& row : m_rows) {
        const QRect line(0, top, width(), height);
        // Centres the dot vertically within the row.
        const double dotTop = line.top() + (height - m_style.dotSize) / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(row.dot);
        painter.drawEllipse(QRectF(0, dotTop, m_style.dotSize, m_style.dotSize));

        // QRect::right() is left + width − 1, so the +1 makes the amount end on the widget's last
        // pixel.
        const QRect amountRect(line.right() - amountWidth + 1, top, amountWidth, height);
        painter.setFont(figureFont());
        painter.setPen(row.amountRed ? Color::red() : m_style.secondaryAmounts ? secondary : primary);
        painter.drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, row.amount);
        // Columns are placed from the right; figuresLeft marks where the leftmost figure starts,
        // so the name knows its limit.
        int figuresLeft = amountRect.left();
        if (m_style.showsShares) {
            const QRect shareRect(amountRect.left() - m_style.spacing - shareWidth, top, shareWidth, height);
            painter.setPen(secondary);
            painter.drawText(shareRect, Qt::AlignRight | Qt::AlignVCenter, row.share);
            figuresLeft = shareRect.left();
        }

        const int nameLeft = m_style.dotSize + m_style.spacing;
        // Clamped at zero so a row whose figures fill the width draws no name instead of a
        // negative rectangle.
        const int nameWidth = std::max(0, figuresLeft - std::max(m_style.minimumGap, m_style.spacing) - nameLeft);
        painter.setFont(legendFont());
        painter.setPen(primary);
        // Plain text: QPainter never reads markup.
        painter.drawText(QRect(nameLeft, top, nameWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(row.name, Qt::ElideRight, nameWidth));
        // Rows advance by the same height and spacing that sizeHint counted.
        top += height + m_style.rowSpacing;
    }
}

} // namespace tobaru
