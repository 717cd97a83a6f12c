/*
 * A spin box that shows each value through a caller's words function and reads typed text back by
 * its first run of digits, falling back to the minimum.
 */
#include "WordedSpinBox.h"

#include <QRegularExpression>

namespace tobaru
{

namespace
{

std::optional<int> firstNumber(const QString& text)
{
    // Static, so the pattern is compiled once for every box.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // Too many digits for an int fail toInt, giving nullopt.
    const int value = match.captured().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

WordedSpinBox::WordedSpinBox(std::function<QString(int)> words, int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent)
    , m_words(std::move(words))
{
    setRange(minimum, maximum);
    // The value changes only when the edit is committed, not on every keystroke.
    setKeyboardTracking(false);
    setAlignment(Qt::AlignRight);
}

QString WordedSpinBox::textFromValue(int value) const
{
    return m_words(value);
}

int WordedSpinBox::valueFromText(const QString& text) const
{
    // The words of the smallest value carry no digit ("Day", "Latest Backup").
    return firstNumber(text).value_or(minimum());
}

QValidator::State WordedSpinBox::validate(QString& input, int&) const
{
    // The words shown now are accepted even with no digit in them.
    if (input == m_words(value())) {
        return QValidator::Acceptable;
    }
    const std::optional<int> number = firstNumber(input);
    if (!number) {
        return QValidator::Intermediate;
    }
    // With range 1 to 30, "7 Days" is Acceptable and "45 Days" Intermediate.
    return *number >= minimum() && *number <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

} // namespace tobaru
