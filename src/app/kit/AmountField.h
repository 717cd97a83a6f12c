#pragma once

#include "Formatting.h"
#include "money/Decimal.h"

#include <QLineEdit>

#include <optional>

class QLabel;

namespace tobaru
{

// A text field for an amount, bound both ways to a Decimal: setValue shows the caller's value
// (at least two fraction digits, every stored digit kept), and valueEdited reports what the
// user typed, parsed exactly in the user's locale, once editing ends (Return, focus leaving,
// or commit()), so one edit is one change. Only the user's own edits are reported: showing a
// value never writes back a rounded one. Text that is not a number leaves the value as it
// was and stays in the field, drawn in red, after editing ends, so the user sees what was not
// taken: an editor keeps its save disabled while any of its fields has unreadable text (see
// unreadableChanged) and shows problem() beside the field (makeProblemLabel). Emptied text
// shows the value again when editing ends. A figure wider than the field shows from its first
// digit, cut with "…", while the field is not being edited, and whole in its tooltip; reached
// with the keyboard, it still shows from its first digit, all of it chosen.
class AmountField : public QLineEdit
{
    Q_OBJECT
public:
    explicit AmountField(const QString& title = {}, QWidget* parent = nullptr);
    // Showing `value` from the start, as setValue would.
    AmountField(const QString& title, const Decimal& value, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    const Decimal& value() const { return m_value; }
    void setValue(const Decimal& value);
    // Drops whatever was typed, readable or not, and shows `value`.
    void resetValue(const Decimal& value);
    void setFormatting(const Formatting& formatting);

    // Takes in what the user typed, as when editing ends; for actions that do not take the
    // focus (toolbar buttons, shortcuts).
    void commit();

    // Whether the text in the field cannot be read as an amount.
    bool hasUnreadableText() const { return m_unreadable; }
    // Why the text is not taken; empty while it is readable.
    QString problem() const;
    // A red label showing problem() while the text is unreadable, hidden otherwise, for the
    // editor to place under the field. Owned by `parent` (or by whoever lays it out).
    QLabel* makeProblemLabel(QWidget* parent = nullptr);

    // The text shown for a value.
    static QString displayText(const Decimal& value, const Formatting& formatting);
    // The text as drawn: outside editing, a figure too wide for the field ends in "…", so a
    // cut figure never reads as a smaller one.
    QString shownText() const;

signals:
    void valueEdited(const tobaru::Decimal& value);
    // The text became unreadable, or readable again.
    void unreadableChanged(bool unreadable);

protected:
    // Whether the focus went elsewhere for good: a menu or another window takes it only for a
    // moment.
    static bool leavesField(const QFocusEvent& event);
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void userEdited(const QString& text);
    // Outside editing, a figure wider than the field shows from its start, whole in the tooltip.
    void showStart();
    bool textFits() const;
    // Where the line edit draws its text.
    QRect textRect() const;
    // `fits`: whether the text fits the field, when the caller has just measured it.
    void updateToolTip(std::optional<bool> fits = std::nullopt);
    void showValue(const Decimal& value);
    void setUnreadable(bool unreadable);

    QString m_title;
    Decimal m_value;
    Formatting m_formatting;
    bool m_edited = false;
    bool m_unreadable = false;
};

} // namespace tobaru
