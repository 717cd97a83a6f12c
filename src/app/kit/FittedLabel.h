#pragma once

#include "kit/Formatting.h"
#include "money/Decimal.h"

#include <QLabel>
#include <QStringList>

namespace tobaru
{

// A one-line label that never pushes its layout and never shows a cut text as if it were whole.
// It holds its texts longest first (a figure in full, then in the compact form; or a single
// name) and shows the first that fits its width, else the last cut with an ellipsis. Whenever
// it shows anything but the first, the first is in its tooltip.
class FittedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FittedLabel(QWidget* parent = nullptr);
    explicit FittedLabel(const QStringList& texts, QWidget* parent = nullptr);

    void setTexts(const QStringList& texts);
    const QStringList& texts() const { return m_texts; }
    // The text in full: the first of its texts.
    QString fullText() const;
    // Whether the text shown is other than the full text.
    bool isShortened() const { return text() != fullText(); }
    // A figure in a table's column keeps its full text: the layout gives it that width at least.
    void setKeepsWhole(bool on);
    bool keepsWhole() const { return m_keepsWhole; }

    // An amount in full, then in the compact form, as a money label tries them.
    static QStringList moneyTexts(const Decimal& amount, QStringView currencyCode, const Formatting& formatting);

    // The first of `texts` no wider than `width`, else the last elided to `width`.
    static QString fitted(const QStringList& texts, const QFontMetrics& metrics, int width);

    // Wide enough for the full text, and asks for little more than an ellipsis at least.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refit();

    QStringList m_texts;
    bool m_keepsWhole = false;
};

} // namespace tobaru
