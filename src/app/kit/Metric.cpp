#include "Metric.h"

#include "Color.h"
#include "FittedLabel.h"
#include "Typography.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tobaru
{

Metric::Metric(const QString& title, const Decimal& amount, const QColor& tint, bool large, QWidget* parent)
    : QWidget(parent)
    , m_amount(amount)
    , m_tint(tint)
    , m_large(large)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // A long caption is cut in its own space rather than widening the figure's card.
    m_title = new FittedLabel(this);
    m_title->setFont(Typography::caption());
    m_figure = new QLabel(this);
    m_figure->setObjectName(QStringLiteral("metricFigure"));
    m_figure->setTextFormat(Qt::PlainText);
    // The figure asks for its width as shown and gives it up by shrinking, down to minimumScale,
    // then by taking the compact form.
    m_figure->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_title);
    layout->addWidget(m_figure);
    setTitle(title);
    refresh();
}

void Metric::setTitle(const QString& title)
{
    m_title->setTexts({QLocale().toUpper(title)});
    Color::setTextShade(*m_title, QPalette::WindowText, Color::Shade::secondary);
}

void Metric::setAmount(const Decimal& amount)
{
    if (amount != m_amount) {
        m_amount = amount;
        refresh();
    }
}

void Metric::setTint(const QColor& tint)
{
    m_tint = tint;
    refresh();
}

void Metric::setLarge(bool large)
{
    if (large != m_large) {
        m_large = large;
        refresh();
    }
}

void Metric::setCurrencyCode(const QString& code)
{
    if (code != m_currencyCode) {
        m_currencyCode = code;
        refresh();
    }
}

void Metric::setFormatting(const Formatting& formatting)
{
    m_formatting = formatting;
    refresh();
}

QString Metric::amountText() const
{
    return m_texts.value(0);
}

QString Metric::shownText() const
{
    return m_figure->text();
}

QString Metric::titleText() const
{
    return m_title->fullText();
}

void Metric::refresh()
{
    m_texts = FittedLabel::moneyTexts(m_amount, m_currencyCode, m_formatting);
    m_figure->setText(m_texts[0]);
    Color::setTextColor(*m_figure, QPalette::WindowText, m_tint);
    fitFigure();
}

namespace
{

// The largest size from `natural` down to Metric::minimumScale of it at which `text` fits
// `available`. Sizes are rounded as fonts are made, so each one is measured again.
std::optional<QFont> fittingFont(const QFont& natural, const QString& text, int available)
{
    const int needed = QFontMetrics(natural).horizontalAdvance(text);
    if (needed <= available) {
        return natural;
    }
    double scale = static_cast<double>(available) / needed;
    for (; scale >= Metric::minimumScale; scale -= 0.02) {
        const QFont font = Typography::scaled(natural, scale);
        if (QFontMetrics(font).horizontalAdvance(text) <= available) {
            return font;
        }
    }
    const QFont smallest = Typography::scaled(natural, Metric::minimumScale);
    if (QFontMetrics(smallest).horizontalAdvance(text) <= available) {
        return smallest;
    }
    return std::nullopt;
}

} // namespace

void Metric::fitFigure()
{
    QFont natural = m_large ? Typography::largeFigure() : Typography::title3();
    if (!m_large) {
        natural.setWeight(QFont::DemiBold);
    }
    natural = Typography::withMonospacedDigits(natural);
    const QFontMetrics metrics(natural);
    // The figure's own width, but no more than the metric shows: a metric given less than the
    // figure's least width (a card short of room) clips the figure at its own edge.
    const int available = std::min(m_figure->width(), contentsRect().width());
    // Whole, shrunk as far as minimumScale; else the compact form, shrunk as far; else that cut
    // with an ellipsis at the smallest size. The full figure is then in the tooltip. Whatever is
    // chosen is measured at the size it is drawn, so no figure is cut without its ellipsis.
    QString shown = m_texts[0];
    QFont font = natural;
    if (available > 0) {
        if (const std::optional<QFont> whole = fittingFont(natural, m_texts[0], available)) {
            font = *whole;
        } else if (const std::optional<QFont> compact
            = m_texts.size() > 1 ? fittingFont(natural, m_texts[1], available) : std::nullopt) {
            shown = m_texts[1];
            font = *compact;
        } else {
            font = Typography::scaled(natural, minimumScale);
            shown = QFontMetrics(font).elidedText(m_texts.back(), Qt::ElideRight, available);
        }
    }
    m_figure->setFont(font);
    m_figure->setText(shown);
    m_figure->setToolTip(shown == m_texts[0] ? QString() : m_texts[0]);
    m_figure->setFixedHeight(metrics.height());
    // Asks for room for the compact form at the smallest size; a full figure gets what is left.
    const QString least = m_texts.size() > 1 ? m_texts[1] : m_texts[0];
    m_figure->setMinimumWidth(QFontMetrics(Typography::scaled(natural, minimumScale)).horizontalAdvance(least) + 2);
}

void Metric::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitFigure();
}

void Metric::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        fitFigure();
    }
}

} // namespace tobaru
