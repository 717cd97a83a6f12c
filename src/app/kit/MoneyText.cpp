#include "MoneyText.h"

#include "Color.h"
#include "Typography.h"

namespace tobaru
{

MoneyText::MoneyText(QWidget* parent)
    : MoneyText(Decimal(), false, false, parent)
{
}

MoneyText::MoneyText(const Decimal& amount, bool colorsNegative, bool showsPositiveSign, QWidget* parent)
    : QLabel(parent)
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

QString MoneyText::formatted(
    const Decimal& amount, bool showsPositiveSign, QStringView currencyCode, const Formatting& formatting)
{
    const QString formatted = formatting.currency(amount, currencyCode);
    return showsPositiveSign && amount > 0 ? u'+' + formatted : formatted;
}

void MoneyText::refresh()
{
    setText(formatted(m_amount, m_showsPositiveSign, m_currencyCode, m_formatting));
    // Otherwise the surrounding text style.
    Color::setTextColor(*this, QPalette::WindowText, isDrawnRed() ? Color::red() : QColor());
}

} // namespace tobaru
