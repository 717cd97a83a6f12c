#pragma once

#include "frame/ShellContext.h"
#include "kit/Alert.h"
#include "settings/ScreenLockGuard.h"

#include <QPointer>

namespace tobaru
{

class ScreenLock;

// The screen lock's say over its switch in Settings ▸ Security: it can't be turned on where
// nothing could lift it, and goes on only once the password that will lift it has been given;
// while the window is locked it goes off only after the same authentication the lock asks for;
// both prompts open over the Settings window. Removing the data file's password while the lock
// depends on it turns the lock off too, after asking; the lock is never left unliftable.
class ScreenLockSettingsGuard : public ScreenLockGuard
{
    Q_OBJECT
public:
    ScreenLockSettingsGuard(ShellContext context, ScreenLock* lock, QObject* parent = nullptr);

    std::optional<QString> unavailableReason() const override;
    QFuture<bool> authorizeTurningOff() override;
    QFuture<bool> authorizeTurningOn() override;
    QFuture<bool> authorizeRemovingPassword(QWidget* sheet) override;

    // The open prompt, while one is asked.
    Alert* prompt() const { return m_prompt; }
    // Where the prompt opens over (the Settings window).
    void setPromptParent(QWidget* parent) { m_promptParent = parent; }

private:
    struct Prompt {
        QString title;
        QString message;
        QString accept;
        QString refusedTitle;
        bool passwordField = true;
        Alert::Role acceptRole = Alert::Role::accept;
        // Where it opens; none: over the Settings window.
        QWidget* over = nullptr;
        bool overLock = false;
    };
    // Asks with `prompt`; with a field the answer is true only once the lock has accepted what
    // was typed.
    QFuture<bool> ask(const Prompt& prompt);
    bool isWindowLocked() const;
    void passwordPresenceChanged();

    ShellContext m_context;
    ScreenLock* m_lock;
    QPointer<QWidget> m_promptParent;
    QPointer<Alert> m_prompt;
    // The user agreed that the lock goes when the data file's password does.
    bool m_offWithPassword = false;
};

} // namespace tobaru
