#include "AmountField.h"

#include "Color.h"
#include "ProblemLabel.h"
#include "Typography.h"

#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tobaru
{

AmountField::AmountField(const QString& title, QWidget* parent)
    : AmountField(title, Decimal(), parent)
{
}

AmountField::AmountField(const QString& title, const Decimal& value, QWidget* parent)
    : QLineEdit(parent)
    , m_value(value)
{
    setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    setFont(Typography::withMonospacedDigits(font()));
    setTitle(title);
    showValue(m_value);
    connect(this, &QLineEdit::textEdited, this, &AmountField::userEdited);
    connect(this, &QLineEdit::editingFinished, this, &AmountField::commit);
}

void AmountField::setTitle(const QString& title)
{
    m_title = title;
    setPlaceholderText(title);
    setAccessibleName(title);
}

void AmountField::setValue(const Decimal& value)
{
    // A redraw handing back the same value while the user types keeps what is typed.
    if (m_edited && value == m_value) {
        return;
    }
    m_value = value;
    showValue(value);
}

void AmountField::resetValue(const Decimal& value)
{
    m_value = value;
    showValue(value);
}

void AmountField::setFormatting(const Formatting& formatting)
{
    // The same formatting shows the value as it is already shown.
    const bool same = formatting == m_formatting;
    m_formatting = formatting;
    if (!m_edited && !same) {
        showValue(m_value);
    }
}

QString AmountField::displayText(const Decimal& value, const Formatting& formatting)
{
    return formatting.number(value, 2, Formatting::allFractionDigits);
}

void AmountField::userEdited(const QString& text)
{
    m_edited = true;
    setUnreadable(!text.trimmed().isEmpty() && !m_formatting.parseAmount(text));
    if (m_unreadable) {
        // The reason changes with the text while it stays unreadable ("12x", then 40 digits).
        updateToolTip();
    }
}

QString AmountField::problem() const
{
    if (!m_unreadable) {
        return {};
    }
    // A number refused only for its size is told so, not asked for again as if it were none.
    const QString subject = m_title.isEmpty() ? QStringLiteral("The number") : m_title;
    if (const std::optional<Formatting::AmountSize> size = m_formatting.amountSizeProblem(text())) {
        return *size == Formatting::AmountSize::tooLarge
            ? QStringLiteral("%1 is too large to store. Enter a number of at most %2 digits.")
                  .arg(subject)
                  .arg(Decimal::maxDigits)
            : QStringLiteral("%1 has more digits than Tobaru can store. Enter at most %2 digits.")
                  .arg(subject)
                  .arg(Decimal::maxDigits);
    }
    const QString example = displayText(Decimal(1250), m_formatting);
    if (m_title.isEmpty()) {
        return QStringLiteral("Enter a number, such as %1.").arg(example);
    }
    return QStringLiteral("Enter a number for %1, such as %2.").arg(m_title, example);
}

QLabel* AmountField::makeProblemLabel(QWidget* parent)
{
    return ProblemLabel::following(this, &AmountField::unreadableChanged, this, parent);
}

void AmountField::commit()
{
    if (!m_edited) {
        return;
    }
    // Unreadable text stays as typed, so nothing the user cannot see is taken in its place.
    if (m_unreadable) {
        return;
    }
    const std::optional<Decimal> typed = m_formatting.parseAmount(text());
    const bool changed = typed && *typed != m_value;
    if (changed) {
        m_value = *typed;
    }
    showValue(m_value);
    if (changed) {
        emit valueEdited(m_value);
    }
}

void AmountField::showValue(const Decimal& value)
{
    m_edited = false;
    setUnreadable(false);
    setText(displayText(value, m_formatting));
    showStart();
}

bool AmountField::leavesField(const QFocusEvent& event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

void AmountField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Choosing the whole text leaves the caret at its end, which scrolls a figure wider than the
    // field to its last digits: keep it all chosen, the caret at the start.
    if (!textFits() && hasSelectedText() && selectedText() == text()) {
        setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
    }
}

void AmountField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus for a moment leaves the caret where it was.
    if (leavesField(*event)) {
        showStart();
    }
}

void AmountField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    showStart();
}

QRect AmountField::textRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The line edit keeps two pixels clear on either side of its text.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 0, -2, 0);
}

bool AmountField::textFits() const
{
    return fontMetrics().horizontalAdvance(text()) <= textRect().width();
}

QString AmountField::shownText() const
{
    if (hasFocus() || textFits()) {
        return text();
    }
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

void AmountField::paintEvent(QPaintEvent* event)
{
    if (hasFocus() || textFits()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The frame as the line edit draws it, then the figure's start and "…" in the text's place.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect(), Qt::AlignVCenter | (alignment() & Qt::AlignHorizontal_Mask), shownText());
}

void AmountField::showStart()
{
    // Measured once: moving the caret leaves the text as it is.
    const bool fits = textFits();
    // The caret of a figure that fits stays where it is; one that is cut moves to the start,
    // which scrolls the first digits into view.
    if (!hasFocus() && !fits && cursorPosition() != 0) {
        setCursorPosition(0);
    }
    updateToolTip(fits);
}

void AmountField::updateToolTip(std::optional<bool> fits)
{
    if (m_unreadable) {
        setToolTip(problem());
        return;
    }
    setToolTip((fits ? *fits : textFits()) ? QString() : text());
}

void AmountField::setUnreadable(bool unreadable)
{
    if (unreadable == m_unreadable) {
        return;
    }
    m_unreadable = unreadable;
    Color::setTextColor(*this, QPalette::Text, unreadable ? Color::red() : QColor());
    updateToolTip();
    emit unreadableChanged(unreadable);
}

} // namespace tobaru
