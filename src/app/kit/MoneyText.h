#pragma once

#include "FittedLabel.h"
#include "Formatting.h"
#include "money/Decimal.h"

namespace tobaru
{

// An amount as currency text in the library's currency: optionally with "+" before a
// positive amount, and optionally red below zero. Zero gets neither. Where its width is short
// it shows the compact form, else that cut with "…", the full figure in its tooltip.
class MoneyText : public FittedLabel
{
    Q_OBJECT
public:
    static constexpr QStringView defaultCurrencyCode = u"CAD";

    explicit MoneyText(QWidget* parent = nullptr);
    explicit MoneyText(
        const Decimal& amount, bool colorsNegative = false, bool showsPositiveSign = false, QWidget* parent = nullptr);

    const Decimal& amount() const { return m_amount; }
    void setAmount(const Decimal& amount);
    bool colorsNegative() const { return m_colorsNegative; }
    void setColorsNegative(bool on);
    bool showsPositiveSign() const { return m_showsPositiveSign; }
    void setShowsPositiveSign(bool on);
    const QString& currencyCode() const { return m_currencyCode; }
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);

    // Whether the amount is drawn in red.
    bool isDrawnRed() const { return m_colorsNegative && m_amount.isNegative(); }

    // Never narrower than the compact form: a layout short of room cuts names before figures.
    QSize minimumSizeHint() const override;

    // The text the view shows for these inputs.
    static QString formatted(
        const Decimal& amount, bool showsPositiveSign, QStringView currencyCode, const Formatting& formatting);

private:
    void refresh();

    Decimal m_amount;
    bool m_colorsNegative = false;
    bool m_showsPositiveSign = false;
    QString m_currencyCode = defaultCurrencyCode.toString();
    Formatting m_formatting;
};

} // namespace tobaru
