#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tobaru
{

class ErrorMessage;
class GatePanel;
class LibraryStore;
class NewPasswordForm;
class PasswordChoiceButtons;
class PasswordTask;

// The gate card on which the library the store holds, not yet open, gets its protection: a new
// password (set off the window's thread, the card disabled meanwhile) or, after a confirmation,
// none. Either opens the library. A failure is shown under the form and the typed passwords
// stay, so the user can try again at once. What Cancel means is the screen's affair.
class NewPasswordPanel : public QWidget
{
    Q_OBJECT
public:
    struct Texts {
        QString symbol;
        QString title;
        QString message;
        QString cancelHelp;
        QString submitTitle;
    };

    NewPasswordPanel(LibraryStore* store, const Texts& texts, QWidget* parent = nullptr);

    bool isWorking() const;
    std::optional<QString> errorText() const;
    // The caret in the password field.
    void focusPassword();

    GatePanel* panel() const { return m_panel; }
    NewPasswordForm* form() const { return m_form; }
    PasswordChoiceButtons* buttons() const { return m_buttons; }

signals:
    void cancelRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();
    void useNoPassword();
    void setErrorText(const std::optional<QString>& text);

    LibraryStore* m_store;
    PasswordTask* m_task;
    QWidget* m_content;
    NewPasswordForm* m_form;
    ErrorMessage* m_error;
    PasswordChoiceButtons* m_buttons;
    GatePanel* m_panel;
};

} // namespace tobaru
