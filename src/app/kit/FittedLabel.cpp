/*
 * Shows the first of its texts that fits its content width, else the last one elided. refit
 * recomputes this whenever the texts, the size or the font change, and puts the full text in the
 * tooltip whenever something else shows. sizeHint asks for the full text's width. minimumSizeHint
 * asks for two ellipses' width unless the label keeps whole, and the fixed vertical policy keeps
 * it one line tall.
 */
#include "FittedLabel.h"

#include "MoneyText.h"
#include "kit/TextLabel.h"

#include <QEvent>
#include <QTextDocument>

#include <algorithm>

namespace tobaru
{

FittedLabel::FittedLabel(QWidget* parent)
    : FittedLabel(QStringList(), parent)
{
}

FittedLabel::FittedLabel(const QStringList& texts, QWidget* parent)
    : QLabel(parent)
{
    // Plain text, so markup in a name shows as written.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTexts(texts);
}

void FittedLabel::setTexts(const QStringList& texts)
{
    m_texts = texts;
    refit();
    updateGeometry();
}

QString FittedLabel::fullText() const
{
    // An empty list gives an empty string, as the default constructor's empty list does.
    return m_texts.value(0);
}

QStringList FittedLabel::moneyTexts(const Decimal& amount, QStringView currencyCode, const Formatting& formatting)
{
    // Full form first, compact second, matching the longest-first order that fitted tries.
    return {MoneyText::formatted(amount, false, currencyCode, formatting),
        formatting.compactCurrency(amount, currencyCode)};
}

QString FittedLabel::fitted(const QStringList& texts, const QFontMetrics& metrics, int width)
{
    for (const QString& text : texts) {
        if (metrics.horizontalAdvance(text) <= width) {
            return text;
        }
    }
    // A negative width is clamped to zero for eliding; an empty list gives an empty string.
    return texts.isEmpty() ? QString() : metrics.elidedText(texts.last(), Qt::ElideRight, std::max(width, 0));
}

QSize FittedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {
        fontMetrics().horizontalAdvance(fullText()) + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

void FittedLabel::setKeepsWhole(bool on)
{
    if (on != m_keepsWhole) {
        m_keepsWhole = on;
        updateGeometry();
    }
}

QSize FittedLabel::minimumSizeHint() const
{
    if (m_keepsWhole) {
        return sizeHint();
    }
    const QMargins margins = contentsMargins();
    // Two ellipses' width plus the margins, so the layout may squeeze the label nearly to nothing.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2 + margins.left() + margins.right(),
        QLabel::minimumSizeHint().height()};
}

void FittedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void FittedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refit();
    }
}

void FittedLabel::refit()
{
    // Until the layout has given it a width, the label shows its full text.
    const QString shown = testAttribute(Qt::WA_WState_Created) || isVisible()
        ? fitted(m_texts, fontMetrics(), contentsRect().width())
        : fullText();
    // setText runs only when the shown text changes.
    if (shown != text()) {
        setText(shown);
    }
    // The tooltip is cleared whenever the full text is what shows.
    setToolTip(shown == fullText() ? QString() : TextLabel::toolTip(fullText()));
}

} // namespace tobaru
