/*
 * Decides whether the screen lock's switch in Settings may change by asking through an Alert and,
 * when the prompt has a password field, by passing the typed text to the ScreenLock and waiting
 * for its succeeded or failed signal. Each authorize method fills a Prompt and hands it to ask(),
 * which returns a QFuture<bool> that gets one answer. While a prompt is open, a new request is
 * refused at once. Agreement to removing the data file's password is kept until the store reports
 * that it no longer uses one; the lock preference is then turned off.
 */
#include "ScreenLockSettingsGuard.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/WindowLock.h"
#include "gate/ScreenLock.h"
#include "store/LibraryStore.h"

#include <QLineEdit>
#include <QPromise>
#include <QPushButton>

#include <memory>
#include <utility>

namespace tobaru
{

ScreenLockSettingsGuard::ScreenLockSettingsGuard(ShellContext context, ScreenLock* lock, QObject* parent)
    : ScreenLockGuard(parent)
    , m_context(context)
    , m_lock(lock)
{
    // Availability follows the lock's own changes, and the store's password switch drives
    // passwordPresenceChanged().
    connect(m_lock, &ScreenLock::changed, this, &ScreenLockGuard::availabilityChanged);
    connect(
        m_context.store, &LibraryStore::usesPasswordChanged, this, &ScreenLockSettingsGuard::passwordPresenceChanged);
}

std::optional<QString> ScreenLockSettingsGuard::unavailableReason() const
{
    return m_lock->unavailableReason();
}

bool ScreenLockSettingsGuard::isWindowLocked() const
{
    // Locked means authentication is required and the app state is not unlocked; with the
    // preference off, the window never counts as locked.
    return m_context.preferences->requireAuthentication() && !m_context.appState->isUnlocked();
}

QFuture<bool> ScreenLockSettingsGuard::authorizeTurningOff()
{
    // An unlocked window needs no proof, so turning the lock off is granted without a prompt.
    if (!isWindowLocked()) {
        return QtFuture::makeReadyFuture(true);
    }
    Prompt prompt {QStringLiteral("Turn Off the Screen Lock?"),
        QStringLiteral("Tobaru is locked. Enter your %1 to turn the lock off.").arg(m_lock->fieldLabel().toLower()),
        QStringLiteral("Turn Off"), QStringLiteral("The screen lock stays on")};
    // Asked while the lock is down: the lock's own question stays over it.
    prompt.overLock = true;
    return ask(prompt);
}

QFuture<bool> ScreenLockSettingsGuard::authorizeTurningOn()
{
    return ask({QStringLiteral("Turn On the Screen Lock?"),
        QStringLiteral("Enter your %1: it’s what will lift the lock.").arg(m_lock->fieldLabel().toLower()),
        QStringLiteral("Turn On"), QStringLiteral("The screen lock stays off")});
}

QFuture<bool> ScreenLockSettingsGuard::authorizeRemovingPassword(QWidget* sheet)
{
    // No prompt is needed unless the lock is on and relies on the data file's password; otherwise
    // removing the password is granted at once.
    if (!m_context.preferences->requireAuthentication() || !m_lock->dependsOnDataFilePassword()) {
        return QtFuture::makeReadyFuture(true);
    }
    // With the dataFilePassword method, nothing but the password could lift the lock; any other
    // method gets the message that the system password hasn't worked here yet.
    const QString message = m_lock->method() == ScreenLock::Method::dataFilePassword
        ? QStringLiteral("Your system password can’t be checked on this computer, so without the data file’s "
                         "password nothing could lift the screen lock. Removing the password turns the screen lock "
                         "off.")
        : QStringLiteral("Your system password hasn’t lifted the screen lock yet on this computer, so without the "
                         "data file’s password the lock might never lift. Removing the password turns the screen "
                         "lock off. To keep the lock, cancel, lock Tobaru and unlock it with your system password "
                         "first.");
    Prompt prompt {QStringLiteral("Turn Off the Screen Lock?"), message, QStringLiteral("Turn Off Lock"), {}};
    // This is a confirmation only, so the answer comes from the button and no password is checked.
    prompt.passwordField = false;
    prompt.acceptRole = Alert::Role::destructive;
    prompt.over = sheet;
    QFuture<bool> answer = ask(prompt);
    // The answer is remembered on this object's thread so that passwordPresenceChanged() can act
    // on it once the password is really gone.
    return answer.then(this, [this](bool agreed) {
        m_offWithPassword = agreed;
        return agreed;
    });
}

void ScreenLockSettingsGuard::passwordPresenceChanged()
{
    // Only the password going away matters; gaining one changes nothing here.
    if (m_context.store->usesPassword()) {
        return;
    }
    // The agreement is read and reset together, so it covers one removal; a later removal without
    // asking starts from false.
    const bool agreed = std::exchange(m_offWithPassword, false);
    // Never left on with nothing to lift it, whichever way the password went.
    if (m_context.preferences->requireAuthentication() && (agreed || m_lock->method() == ScreenLock::Method::none)) {
        m_context.preferences->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), false);
    }
}

QFuture<bool> ScreenLockSettingsGuard::ask(const Prompt& request)
{
    // The promise is shared with the answer lambda, which outlives this call through the prompt's
    // and the lock's connections.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const auto answer = [promise](bool granted) {
        // Later answers are dropped once the future is finished, so only the first one counts.
        if (promise->future().isFinished()) {
            return;
        }
        promise->addResult(granted);
        promise->finish();
    };
    // A second prompt is refused while one is open, and so is a password prompt when the lock has
    // no method to check it.
    if (m_prompt || (request.passwordField && m_lock->method() == ScreenLock::Method::none)) {
        answer(false);
        return future;
    }

    auto* prompt = new Alert(Alert::Icon::warning, request.title, request.message,
        request.over ? request.over : static_cast<QWidget*>(m_promptParent));
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    if (request.overLock) {
        WindowLock::keepOverLock(prompt);
    }
    QLineEdit* field = nullptr;
    if (request.passwordField) {
        field = new QLineEdit;
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(m_lock->fieldLabel());
        prompt->setAccessory(field);
    }
    QPushButton* accept = prompt->addButton(request.accept, request.acceptRole);
    prompt->addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    // With a field, Return submits the password; a confirmation gets no default button.
    prompt->setDefaultButton(request.passwordField ? accept : nullptr);
    // m_prompt is a QPointer, so it becomes null when the delete-on-close prompt goes, and the
    // next ask is allowed again.
    m_prompt = prompt;

    const QString refusedTitle = request.refusedTitle;
    connect(prompt, &Alert::finished, this, [this, prompt, field, accept, answer, refusedTitle] {
        // Cancel, or closing the prompt any other way, means no.
        if (prompt->clickedButton() != accept) {
            answer(false);
            return;
        }
        if (!field) {
            answer(true);
            return;
        }
        const QString password = field->text();
        // The typed text is cleared from the field once it has been copied out.
        field->clear();
        // An empty password is refused without an attempt.
        if (password.isEmpty()) {
            answer(false);
            return;
        }
        // One attempt's answer, heard once.
        auto* hearing = new QObject(this);
        connect(m_lock, &ScreenLock::succeeded, hearing, [hearing, answer] {
            hearing->deleteLater();
            answer(true);
        });
        connect(m_lock, &ScreenLock::failed, hearing, [this, hearing, answer, refusedTitle](const QString& message) {
            hearing->deleteLater();
            answer(false);
            auto* refused = new Alert(Alert::Icon::warning, refusedTitle, message, m_promptParent);
            refused->setAttribute(Qt::WA_DeleteOnClose);
            refused->addButton(QStringLiteral("OK"), Alert::Role::cancel);
            WindowLock::keepOverLock(refused);
            refused->open();
        });
        // When attempt() returns false, no signal is awaited: the listener is deleted at once and
        // the answer is no.
        if (!m_lock->attempt(password)) {
            delete hearing;
            answer(false);
        }
    });
    prompt->open();
    return future;
}

} // namespace tobaru
