#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace tobaru
{

// Asks for the password of a protected backup being restored: "Enter the Backup’s Password",
// the caller's message, a masked field that has the keyboard at once, then "Open" (the default)
// and "Cancel". It only collects the text; the restore checks it.
class PasswordPrompt : public QDialog
{
    Q_OBJECT
public:
    PasswordPrompt(const QString& message, QWidget* parent = nullptr);

    // Runs the prompt modally over `parent`: the text exactly as typed, or none for Cancel or an
    // empty field.
    static std::optional<QString> ask(const QString& message, QWidget* parent = nullptr);

    // What the prompt answers for the button pressed and the text typed.
    static std::optional<QString> answer(bool opened, const QString& text);

    QLineEdit* field() const { return m_field; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLineEdit* m_field;
    QPushButton* m_open;
    QPushButton* m_cancel;
};

} // namespace tobaru
