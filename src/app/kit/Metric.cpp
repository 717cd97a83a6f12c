#include "Metric.h"

#include "Color.h"
#include "FittedLabel.h"
#include "Typography.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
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
    m_title = new FittedLabel(this);
    m_title->setObjectName(QStringLiteral("metricCaption"));
    m_title->setFont(Typography::caption());
    m_title->setKeepsWhole(true);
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

QSize Metric::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    const QMargins margins = m_figure->contentsMargins();
    const int figure = QFontMetrics(naturalFont()).horizontalAdvance(amountText()) + margins.left() + margins.right();
    hint.setWidth(std::max(hint.width(), figure));
    return hint;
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

// The largest scale from 1 down to Metric::minimumScale of `natural` at which `text` fits
// `available`. Sizes are rounded as fonts are made, so each one is measured again.
std::optional<double> fittingScale(const QFont& natural, const QString& text, int available)
{
    const int needed = QFontMetrics(natural).horizontalAdvance(text);
    if (needed <= available) {
        return 1.0;
    }
    for (double scale = static_cast<double>(available) / needed; scale >= Metric::minimumScale; scale -= 0.02) {
        if (QFontMetrics(Typography::scaled(natural, scale)).horizontalAdvance(text) <= available) {
            return scale;
        }
    }
    if (QFontMetrics(Typography::scaled(natural, Metric::minimumScale)).horizontalAdvance(text) <= available) {
        return Metric::minimumScale;
    }
    return std::nullopt;
}

} // namespace

struct Metric::Row {
    QList<QPointer<Metric>> members;
    bool fitting = false;
};

void Metric::shareFigures(const QList<Metric*>& metrics)
{
    auto row = std::make_shared<Row>();
    for (Metric* metric : metrics) {
        row->members.append(metric);
        metric->m_row = row;
    }
    if (!metrics.isEmpty()) {
        metrics.front()->fitFigure();
    }
}

QFont Metric::naturalFont() const
{
    QFont natural = m_large ? Typography::largeFigure() : Typography::title3();
    if (!m_large) {
        natural.setWeight(QFont::DemiBold);
    }
    return Typography::withMonospacedDigits(natural);
}

int Metric::available() const
{
    // The figure's own width, but no more than the metric shows: a metric given less than the
    // figure's least width (a card short of room) clips the figure at its own edge.
    return std::min(m_figure->width(), contentsRect().width());
}

void Metric::fitFigure()
{
    // Whole, shrunk as far as minimumScale; else the compact form, shrunk as far; else that cut
    // with an ellipsis at the smallest size. The full figure is then in the tooltip. Whatever is
    // chosen is measured at the size it is drawn, so no figure is cut without its ellipsis.
    // Metrics in a row take the first form every one of them fits in; those not laid out yet
    // wait for their width.
    QList<Metric*> members;
    if (m_row) {
        if (m_row->fitting) {
            return;
        }
        for (Metric* member : std::as_const(m_row->members)) {
            if (member && !member->isHidden() && member->available() > 0) {
                members.append(member);
            }
        }
    } else if (available() > 0) {
        members.append(this);
    }
    if (members.isEmpty()) {
        showFigure(m_texts[0], naturalFont());
        return;
    }
    if (m_row) {
        m_row->fitting = true;
    }
    bool fitted = false;
    for (qsizetype form = 0; form < 2 && !fitted; ++form) {
        QList<std::optional<double>> scales;
        for (const Metric* member : std::as_const(members)) {
            scales.append(fittingScale(
                member->naturalFont(), member->m_texts.value(form, member->m_texts.back()), member->available()));
        }
        fitted = std::all_of(scales.begin(), scales.end(), [](const auto& scale) { return scale.has_value(); });
        if (!fitted) {
            continue;
        }
        // Figures of one design size share the smallest of their scales; a large one stays large.
        for (qsizetype i = 0; i < members.size(); ++i) {
            double scale = *scales[i];
            for (qsizetype j = 0; j < members.size(); ++j) {
                if (members[j]->m_large == members[i]->m_large) {
                    scale = std::min(scale, *scales[j]);
                }
            }
            members[i]->showFigure(members[i]->m_texts.value(form, members[i]->m_texts.back()),
                Typography::scaled(members[i]->naturalFont(), scale));
        }
    }
    if (!fitted) {
        for (Metric* member : std::as_const(members)) {
            const QFont smallest = Typography::scaled(member->naturalFont(), minimumScale);
            member->showFigure(
                QFontMetrics(smallest).elidedText(member->m_texts.back(), Qt::ElideRight, member->available()),
                smallest);
        }
    }
    if (m_row) {
        m_row->fitting = false;
    }
}

void Metric::showFigure(const QString& shown, const QFont& font)
{
    const QFont natural = naturalFont();
    m_figure->setFont(font);
    m_figure->setText(shown);
    m_figure->setToolTip(shown == m_texts[0] ? QString() : m_texts[0]);
    m_figure->setFixedHeight(QFontMetrics(natural).height());
    // Asks for room for the whole figure at the smallest size; given less, it takes the compact form.
    m_figure->setMinimumWidth(
        QFontMetrics(Typography::scaled(natural, minimumScale)).horizontalAdvance(m_texts[0]) + 2);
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
