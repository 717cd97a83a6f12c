#pragma once

#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tobaru
{

class ErrorMessage;
class GatePanel;
class LibraryStore;
class PasswordTask;
class WorkingIndicator;

// The gate screen of an encrypted library that no remembered password opened: the user types
// the password, chooses whether the keyring remembers it, and opens the library. The key is
// derived off the window's thread while the screen waits, disabled. After every attempt the
// field is emptied; after a failure the reason shows under the toggle and the caret is back in
// the field.
class UnlockView : public QWidget
{
    Q_OBJECT
public:
    explicit UnlockView(LibraryStore* store, QWidget* parent = nullptr);

    bool isWorking() const;
    std::optional<QString> errorText() const;

    GatePanel* panel() const { return m_panel; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberToggle() const { return m_remember; }
    QPushButton* openButton() const { return m_open; }
    WorkingIndicator* indicator() const { return m_indicator; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void unlock();
    void refresh();

    LibraryStore* m_store;
    PasswordTask* m_task;
    QWidget* m_content;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    ErrorMessage* m_error;
    WorkingIndicator* m_indicator;
    QPushButton* m_open;
    GatePanel* m_panel;
};

} // namespace tobaru
