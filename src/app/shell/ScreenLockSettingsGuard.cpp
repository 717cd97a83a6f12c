#include "ScreenLockSettingsGuard.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "gate/ScreenLock.h"

#include <QLineEdit>
#include <QPromise>
#include <QPushButton>

#include <memory>

namespace tobaru
{

ScreenLockSettingsGuard::ScreenLockSettingsGuard(ShellContext context, ScreenLock* lock, QObject* parent)
    : ScreenLockGuard(parent)
    , m_context(context)
    , m_lock(lock)
{
    connect(m_lock, &ScreenLock::changed, this, &ScreenLockGuard::availabilityChanged);
}

std::optional<QString> ScreenLockSettingsGuard::unavailableReason() const
{
    return m_lock->unavailableReason();
}

QFuture<bool> ScreenLockSettingsGuard::authorizeTurningOff()
{
    const bool locked = m_context.preferences->requireAuthentication() && !m_context.appState->isUnlocked();
    if (!locked) {
        return QtFuture::makeReadyFuture(true);
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const auto answer = [promise](bool granted) {
        if (promise->future().isFinished()) {
            return;
        }
        promise->addResult(granted);
        promise->finish();
    };
    if (m_prompt || m_lock->method() == ScreenLock::Method::none) {
        answer(false);
        return future;
    }

    auto* prompt = new Alert(Alert::Icon::warning, QStringLiteral("Turn Off the Screen Lock?"),
        QStringLiteral("Tobaru is locked. Enter your %1 to turn the lock off.").arg(m_lock->fieldLabel().toLower()),
        m_promptParent);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(m_lock->fieldLabel());
    prompt->setAccessory(field);
    QPushButton* turnOff = prompt->addButton(QStringLiteral("Turn Off"), Alert::Role::accept);
    prompt->addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    prompt->setDefaultButton(turnOff);
    m_prompt = prompt;

    connect(prompt, &Alert::finished, this, [this, prompt, field, turnOff, answer] {
        const QString password = field->text();
        field->clear();
        if (prompt->clickedButton() != turnOff || password.isEmpty()) {
            answer(false);
            return;
        }
        // One attempt's answer, heard once.
        auto* hearing = new QObject(this);
        connect(m_lock, &ScreenLock::succeeded, hearing, [hearing, answer] {
            hearing->deleteLater();
            answer(true);
        });
        connect(m_lock, &ScreenLock::failed, hearing, [this, hearing, answer](const QString& message) {
            hearing->deleteLater();
            answer(false);
            Alert::openAlert(m_promptParent, Alert::Icon::warning, QStringLiteral("The screen lock stays on"), message);
        });
        if (!m_lock->attempt(password)) {
            delete hearing;
            answer(false);
        }
    });
    prompt->open();
    return future;
}

} // namespace tobaru
