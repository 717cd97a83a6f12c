/*
 * Chooses what can lift the screen lock and runs one attempt at a time. With a data-file password,
 * attempt() has the store check it first, and dataFileAnswered() passes an unmatched password to
 * the authenticator only while system checks still work; without one, the password goes straight
 * to the system, and systemAnswered() ends the attempt. Both answers arrive through
 * QFutureWatchers on this object's thread. m_systemFailed and m_systemConfirmed last for the
 * object's life and shape method() and dependsOnDataFilePassword().
 */
#include "ScreenLock.h"

#include "kit/WorkPool.h"
#include "store/LibraryStore.h"

#include <QtConcurrent>

#include <utility>

namespace tobaru
{

namespace
{

QString incorrectText()
{
    return QStringLiteral("That password is incorrect.");
}

} // namespace

ScreenLock::ScreenLock(LibraryStore* store, std::shared_ptr<const Authenticator> authenticator, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_authenticator(std::move(authenticator))
{
    connect(&m_system, &QFutureWatcher<Authenticator::Result>::finished, this, &ScreenLock::systemAnswered);
    connect(&m_dataFile, &QFutureWatcher<bool>::finished, this, &ScreenLock::dataFileAnswered);
    connect(m_store, &LibraryStore::usesPasswordChanged, this, &ScreenLock::changed);
    connect(m_store, &LibraryStore::accessStateChanged, this, &ScreenLock::changed);
}

ScreenLock::~ScreenLock()
{
    // A check still running holds only its own copies; let it end unheard.
    m_system.disconnect(this);
    m_dataFile.disconnect(this);
    // Blocks until both checks end, so neither watcher is destroyed under a running future.
    m_system.waitForFinished();
    m_dataFile.waitForFinished();
}

bool ScreenLock::systemChecks() const
{
    // A null authenticator is tested first, and once the system has reported unavailable,
    // isAvailable() is not asked again.
    return m_authenticator && !m_systemFailed && m_authenticator->isAvailable();
}

ScreenLock::Method ScreenLock::method() const
{
    const bool dataFile = m_store->usesPassword();
    if (systemChecks()) {
        return dataFile ? Method::systemOrDataFilePassword : Method::systemPassword;
    }
    return dataFile ? Method::dataFilePassword : Method::none;
}

bool ScreenLock::dependsOnDataFilePassword() const
{
    // True unless the system has accepted a password this run and can still check. For example, a
    // confirmed system that later reports unavailable makes the data file's password needed again.
    return m_store->usesPassword() && !(systemChecks() && m_systemConfirmed);
}

QString ScreenLock::fieldLabel() const
{
    switch (method()) {
    case Method::dataFilePassword:
        return QStringLiteral("Data-File Password");
    case Method::systemOrDataFilePassword:
        return QStringLiteral("System or Data-File Password");
    case Method::systemPassword:
    case Method::none:
        break;
    }
    return QStringLiteral("System Password");
}

QString ScreenLock::message() const
{
    switch (method()) {
    case Method::systemPassword:
        return QStringLiteral("Authenticate to view your finances.");
    case Method::systemOrDataFilePassword:
        return QStringLiteral("Enter your system password or your data file’s password to view your finances.");
    case Method::dataFilePassword:
        return QStringLiteral("Your system password can’t be checked on this computer. Enter your data file’s "
                              "password to view your finances.");
    case Method::none:
        break;
    }
    // Reached only for none, where unavailableReason() always returns a value.
    return *unavailableReason();
}

std::optional<QString> ScreenLock::unavailableReason() const
{
    if (method() != Method::none) {
        return std::nullopt;
    }
    return QStringLiteral("Your system password can’t be checked on this computer, and your data file has no "
                          "password, so nothing could lift the screen lock.");
}

bool ScreenLock::attempt(const QString& password)
{
    // Refused without touching working, so a repeated Return during a check changes nothing.
    if (m_working || method() == Method::none) {
        return false;
    }
    setWorking(true);
    // No data-file password here, and method() isn't none, so systemChecks() held: only the system
    // can answer.
    if (!m_store->usesPassword()) {
        askSystem(password);
        return true;
    }
    // The data file's password first: it is checked here, in a moment, and never goes to the
    // system, whose refusal may take seconds and may count against the user's account.
    if (systemChecks()) {
        // Held only when the system might take the password next; otherwise it isn't kept past the
        // store call.
        m_pending = password;
    }
    m_dataFile.setFuture(m_store->checkPassword(password));
    return true;
}

void ScreenLock::askSystem(const QString& password)
{
    m_system.setFuture(QtConcurrent::run(
        workPool(), [authenticator = m_authenticator, password] { return authenticator->authenticate(password); }));
}

void ScreenLock::dataFileAnswered()
{
    // A future that ended without a result counts as a mismatch. The pending password is cleared
    // on every answer, whatever the outcome.
    const bool matches = m_dataFile.future().resultCount() > 0 && m_dataFile.result();
    const std::optional<QString> password = std::exchange(m_pending, std::nullopt);
    if (matches) {
        setWorking(false);
        emit succeeded();
        return;
    }
    if (password && systemChecks()) {
        // Still working: the same password may be the system's.
        askSystem(*password);
        return;
    }
    setWorking(false);
    emit failed(incorrectText());
}

void ScreenLock::systemAnswered()
{
    const Authenticator::Result result = m_system.result();
    if (result.outcome == Authenticator::Result::Outcome::unavailable) {
        // Fail closed: the lock stays, and the next attempt uses what is left.
        m_systemFailed = true;
        emit changed();
    }
    // Working is cleared before succeeded() or failed(), so handlers see the lock idle and may
    // start another attempt.
    setWorking(false);
    switch (result.outcome) {
    case Authenticator::Result::Outcome::success:
        // From now on the system password can lift the lock alone, so dependsOnDataFilePassword()
        // turns false while the system still checks.
        m_systemConfirmed = true;
        emit succeeded();
        return;
    case Authenticator::Result::Outcome::failure:
        emit failed(result.message);
        return;
    case Authenticator::Result::Outcome::unavailable:
        // Where the data file's password was tried first, that is what the person meant to type.
        emit failed(m_store->usesPassword() ? incorrectText() : result.message);
        return;
    }
}

void ScreenLock::setWorking(bool working)
{
    if (working != m_working) {
        m_working = working;
        emit changed();
    }
}

} // namespace tobaru
