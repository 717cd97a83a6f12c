#include "Metric.h"

#include "Color.h"
#include "Typography.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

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
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Typography::caption());
    m_figure = new QLabel(this);
    m_figure->setTextFormat(Qt::PlainText);
    // The figure gives up width by shrinking, down to minimumScale.
    m_figure->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_title);
    layout->addWidget(m_figure);
    setTitle(title);
    refresh();
}

void Metric::setTitle(const QString& title)
{
    m_title->setText(QLocale().toUpper(title));
    Color::setTextColor(*m_title, QPalette::WindowText, Color::secondary(palette()));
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
    return m_figure->text();
}

QString Metric::titleText() const
{
    return m_title->text();
}

void Metric::refresh()
{
    m_figure->setText(m_formatting.currency(m_amount, m_currencyCode));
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
    const int needed = QFontMetrics(natural).horizontalAdvance(m_figure->text());
    const int available = m_figure->width();
    QFont font = natural;
    if (needed > 0 && available > 0 && needed > available) {
        font = Typography::scaled(natural, std::max(minimumScale, static_cast<double>(available) / needed));
    }
    m_figure->setFont(font);
    m_figure->setFixedHeight(QFontMetrics(natural).height());
    m_figure->setMinimumWidth(static_cast<int>(needed * minimumScale));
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
    } else if (event->type() == QEvent::PaletteChange) {
        // The caption's faded colour is made from the surrounding one.
        Color::setTextColor(*m_title, QPalette::WindowText, Color::secondary(palette()));
    }
}

} // namespace tobaru
