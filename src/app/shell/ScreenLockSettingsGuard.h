#pragma once

#include "frame/ShellContext.h"
#include "kit/Alert.h"
#include "settings/ScreenLockGuard.h"

#include <QPointer>

namespace tobaru
{

class ScreenLock;

// The screen lock's say over its switch in Settings ▸ Security: it can't be turned on where
// nothing could lift it, and while the window is locked it goes off only after the same
// authentication the lock asks for, given in a prompt over the Settings window.
class ScreenLockSettingsGuard : public ScreenLockGuard
{
    Q_OBJECT
public:
    ScreenLockSettingsGuard(ShellContext context, ScreenLock* lock, QObject* parent = nullptr);

    std::optional<QString> unavailableReason() const override;
    QFuture<bool> authorizeTurningOff() override;

    // The open prompt, while one is asked.
    Alert* prompt() const { return m_prompt; }
    // Where the prompt opens over (the Settings window).
    void setPromptParent(QWidget* parent) { m_promptParent = parent; }

private:
    ShellContext m_context;
    ScreenLock* m_lock;
    QPointer<QWidget> m_promptParent;
    QPointer<Alert> m_prompt;
};

} // namespace tobaru
