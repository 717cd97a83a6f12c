#include "AmountField.h"

#include "Color.h"
#include "Typography.h"

namespace tobaru
{

AmountField::AmountField(const QString& title, QWidget* parent)
    : QLineEdit(parent)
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

void AmountField::setFormatting(const Formatting& formatting)
{
    m_formatting = formatting;
    if (!m_edited) {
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
}

void AmountField::commit()
{
    if (!m_edited) {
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
}

void AmountField::setUnreadable(bool unreadable)
{
    if (unreadable == m_unreadable) {
        return;
    }
    m_unreadable = unreadable;
    Color::setTextColor(*this, QPalette::Text, unreadable ? Color::red() : QColor());
}

} // namespace tobaru
