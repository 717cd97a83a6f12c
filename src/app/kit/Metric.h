#pragma once

#include "Formatting.h"
#include "money/Decimal.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace tobaru
{
class FittedLabel;
}

namespace tobaru
{

// A headline figure: an upper-case caption above an amount in the library's currency, drawn in
// a tint, on one line that shrinks to 0.6 of its size before it falls back to the compact
// form (and, narrower still, cuts that with an ellipsis), the full figure then in its tooltip.
class Metric : public QWidget
{
    Q_OBJECT
public:
    static constexpr double minimumScale = 0.6;

    // An invalid tint keeps the surrounding text colour.
    explicit Metric(const QString& title, const Decimal& amount = {}, const QColor& tint = {}, bool large = false,
        QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setAmount(const Decimal& amount);
    void setTint(const QColor& tint);
    void setLarge(bool large);
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);

    const Decimal& amount() const { return m_amount; }
    // The figure in full, and as shown.
    QString amountText() const;
    QString shownText() const;
    QString titleText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void fitFigure();

    Decimal m_amount;
    QColor m_tint;
    bool m_large = false;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    FittedLabel* m_title = nullptr;
    QLabel* m_figure = nullptr;
    QStringList m_texts;
};

} // namespace tobaru
