#pragma once

#include "Formatting.h"
#include "money/Decimal.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <memory>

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
// The caption reads whole: the metric asks for its width, and for its figure whole at the
// smallest size, so a row short of that room lays itself out another way.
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
    // Metrics side by side: their figures take one form (all whole, or all compact), and those
    // of one design size one size, the largest at which each fits the width it has.
    static void shareFigures(const QList<Metric*>& metrics);

    const Decimal& amount() const { return m_amount; }
    // The figure in full, and as shown.
    QString amountText() const;
    QString shownText() const;
    QString titleText() const;

    // The caption and the whole figure at full size, however the figure is shown now: a row
    // that lays its parts out from their sizes decides the same at a width whichever width
    // the metric had before.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row;
    void refresh();
    void fitFigure();
    // The figure's font at full size, and the width it may take.
    QFont naturalFont() const;
    int available() const;
    void showFigure(const QString& shown, const QFont& font);

    Decimal m_amount;
    QColor m_tint;
    bool m_large = false;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    FittedLabel* m_title = nullptr;
    QLabel* m_figure = nullptr;
    QStringList m_texts;
    std::shared_ptr<Row> m_row;
};

} // namespace tobaru
