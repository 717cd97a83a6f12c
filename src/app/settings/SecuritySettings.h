#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"

#include <QPointer>

class QCheckBox;
#include <QDialog>
class QPushButton;

namespace tobaru
{

class PasswordTask;
class ScreenLockGuard;
class ScreenLockSwitch;
class NoteLabel;
class SettingsSection;

// The "Security" tab: whether the data file is encrypted, setting, changing or removing its
// password (through the password sheets), whether the keyring remembers it, and the screen
// lock. The store does the password work; the tab only shows its state and opens the sheets.
class SecuritySettings : public Screen
{
    Q_OBJECT
public:
    // `guard`: the screen lock's say over its switch; null lets it switch freely.
    SecuritySettings(ShellContext context, ScreenLockGuard* guard, QWidget* parent = nullptr);

    SettingsSection* passwordSection() const { return m_passwordSection; }
    SettingsSection* lockSection() const { return m_lockSection; }
    NoteLabel* encryptionLabel() const { return m_encryption; }
    QPushButton* setPasswordButton() const { return m_setPassword; }
    QCheckBox* rememberToggle() const { return m_remember; }
    QPushButton* changePasswordButton() const { return m_changePassword; }
    NoteLabel* errorLabel() const { return m_error; }
    QCheckBox* screenLockToggle() const { return m_screenLock; }
    NoteLabel* screenLockExplanation() const { return m_lockExplanation; }
    ScreenLockSwitch* screenLock() const { return m_lockSwitch; }
    // The password sheet open over the window, if any.
    QDialog* openSheet() const { return m_sheet; }

protected:
    void refresh() override;

private:
    void present(QDialog* sheet);
    void forgetPassword();

    ShellContext m_context;
    ScreenLockSwitch* m_lockSwitch;
    PasswordTask* m_forget;
    SettingsSection* m_passwordSection;
    SettingsSection* m_lockSection;
    NoteLabel* m_encryption;
    QPushButton* m_setPassword;
    QCheckBox* m_remember;
    QPushButton* m_changePassword;
    NoteLabel* m_error;
    QCheckBox* m_screenLock;
    NoteLabel* m_lockExplanation;
    QPointer<QDialog> m_sheet;
    QPointer<ScreenLockGuard> m_guard;
};

} // namespace tobaru
