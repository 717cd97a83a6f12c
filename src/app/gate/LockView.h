#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tobaru
{

class ErrorMessage;
class GatePanel;
class ScreenLock;
class WorkingIndicator;

// The cover of an open library while the window is locked: "Tobaru is Locked", a password field
// (the system password, or the data file's where the system can't check it), "Unlock", and the
// reason of the last failure in red. A success marks the window unlocked, which removes the
// cover. The field is emptied after every attempt. Where nothing can lift the lock, the view
// says so and how to remove it.
class LockView : public Screen
{
    Q_OBJECT
public:
    LockView(ShellContext context, ScreenLock* lock, QWidget* parent = nullptr);

    GatePanel* panel() const { return m_panel; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* unlockButton() const { return m_unlock; }
    WorkingIndicator* indicator() const { return m_indicator; }
    std::optional<QString> errorText() const;
    // The way out shown while nothing can lift the lock.
    QLabel* recoveryNote() const { return m_recovery; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void unlock();

    ShellContext m_context;
    ScreenLock* m_lock;
    QLineEdit* m_password;
    ErrorMessage* m_error;
    QLabel* m_recovery;
    WorkingIndicator* m_indicator;
    QPushButton* m_unlock;
    GatePanel* m_panel;
};

} // namespace tobaru
