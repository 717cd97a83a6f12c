/*
 * Shows an amount as currency text and keeps its inputs in fields, rebuilding the label's texts
 * and colour through refresh whenever one of them changes. Setters return early when the value is
 * unchanged, except setFormatting, which always rebuilds.
 */
#include "MoneyText.h"

#include "Color.h"
#include "Typography.h"

#include <algorithm>

namespace tobaru
{

MoneyText::MoneyText(QWidget* parent)
    : MoneyText(Decimal(), false, false, parent)
{
}

MoneyText::MoneyText(const Decimal& amount, bool colorsNegative, bool showsPositiveSign, QWidget* parent)
    : FittedLabel(parent)
    , m_amount(amount)
    , m_colorsNegative(colorsNegative)
    , m_showsPositiveSign(showsPositiveSign)
{
    setTextFormat(Qt::PlainText);
    setFont(Typography::withMonospacedDigits(font()));
    refresh();
}

void MoneyText::setAmount(const Decimal& amount)
{
    if (amount == m_amount) {
        return;
    }
    m_amount = amount;
    refresh();
}

void MoneyText::setColorsNegative(bool on)
{
    if (on != m_colorsNegative) {
        m_colorsNegative = on;
        refresh();
    }
}

void MoneyText::setShowsPositiveSign(bool on)
{
    if (on != m_showsPositiveSign) {
        m_showsPositiveSign = on;
        refresh();
    }
}

void MoneyText::setCurrencyCode(const QString& code)
{
    if (code != m_currencyCode) {
        m_currencyCode = code;
        refresh();
    }
}

void MoneyText::setFormatting(const Formatting& formatting)
{
    m_formatting = formatting;
    refresh();
}

QSize MoneyText::minimumSizeHint() const
{
    QSize least = FittedLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // The width is at least that of the label's last text plus the side margins. With no texts,
    // value(-1) yields an empty string, so only the margins count.
    least.setWidth(std::max(least.width(),
        fontMetrics().horizontalAdvance(texts().value(texts().size() - 1)) + margins.left() + margins.right()));
    return least;
}

QString MoneyText::formatted(
    const Decimal& amount, bool showsPositiveSign, QStringView currencyCode, const Formatting& formatting)
{
    const QString formatted = formatting.currency(amount, currencyCode);
    // Uses the same sign rule as refresh. Zero and negative amounts get no "+".
    return showsPositiveSign && amount > 0 ? u'+' + formatted : formatted;
}

void MoneyText::refresh()
{
    QStringList texts = FittedLabel::moneyTexts(m_amount, m_currencyCode, m_formatting);
    // The "+" goes before every text, full and compact alike, so the plus stays whichever form is
    // shown.
    if (m_showsPositiveSign && m_amount > 0) {
        for (QString& text : texts) {
            text.prepend(u'+');
        }
    }
    setTexts(texts);
    // Otherwise the surrounding text style.
    Color::setTextColor(*this, QPalette::WindowText, isDrawnRed() ? Color::red() : QColor());
}

} // namespace tobaru
