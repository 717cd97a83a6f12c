#include "Metric.h"

#include "Color.h"
#include "FittedLabel.h"
#include "Typography.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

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

void Metric::fitFigure()
{
    QFont natural = m_large ? Typography::largeFigure() : Typography::title3();
    if (!m_large) {
        natural.setWeight(QFont::DemiBold);
    }
    natural = Typography::withMonospacedDigits(natural);
    const QFontMetrics metrics(natural);
    const int needed = metrics.horizontalAdvance(m_texts[0]);
    const int available = m_figure->width();
    // Whole, shrunk as far as minimumScale; else the compact form, shrunk as needed; else that
    // cut with an ellipsis. The full figure is then in the tooltip.
    QString shown = m_texts[0];
    QFont font = natural;
    if (needed > 0 && available > 0 && needed > available) {
        const auto scaleFor
            = [&](const QString& text) { return static_cast<double>(available) / metrics.horizontalAdvance(text); };
        const double wholeScale = scaleFor(m_texts[0]);
        if (wholeScale >= minimumScale || m_texts.size() < 2) {
            font = Typography::scaled(natural, std::max(minimumScale, wholeScale));
        } else {
            shown = m_texts[1];
            double scale = std::clamp(scaleFor(shown), minimumScale, 1.0);
            font = Typography::scaled(natural, scale);
            // A scaled font's sizes are rounded: smaller steps until the compact form fits.
            while (QFontMetrics(font).horizontalAdvance(shown) > available && scale > minimumScale) {
                scale = std::max(minimumScale, scale - 0.02);
                font = Typography::scaled(natural, scale);
            }
            shown = QFontMetrics(font).elidedText(shown, Qt::ElideRight, available);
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
