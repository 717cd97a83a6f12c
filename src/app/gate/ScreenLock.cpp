#include "ScreenLock.h"

#include "kit/WorkPool.h"
#include "store/LibraryStore.h"

#include <QtConcurrent>

#include <utility>

namespace tobaru
{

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
    m_system.waitForFinished();
    m_dataFile.waitForFinished();
}

bool ScreenLock::systemChecks() const
{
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
    if (m_working) {
        return false;
    }
    switch (method()) {
    case Method::systemPassword:
    case Method::systemOrDataFilePassword:
        setWorking(true);
        m_pending = password;
        m_system.setFuture(QtConcurrent::run(
            workPool(), [authenticator = m_authenticator, password] { return authenticator->authenticate(password); }));
        return true;
    case Method::dataFilePassword:
        setWorking(true);
        checkDataFile(password);
        return true;
    case Method::none:
        break;
    }
    return false;
}

void ScreenLock::checkDataFile(const QString& password)
{
    m_dataFile.setFuture(m_store->checkPassword(password));
}

void ScreenLock::systemAnswered()
{
    const Authenticator::Result result = m_system.result();
    const QString password = std::exchange(m_pending, {});
    if (result.outcome == Authenticator::Result::Outcome::success) {
        m_systemConfirmed = true;
        setWorking(false);
        emit succeeded();
        return;
    }
    if (result.outcome == Authenticator::Result::Outcome::unavailable) {
        // Fail closed: the lock stays unless the data file's password is what was typed, and
        // the next attempt uses what is left.
        m_systemFailed = true;
        emit changed();
    }
    if (m_store->usesPassword()) {
        // Still working: the same password may be the data file's.
        checkDataFile(password);
        return;
    }
    setWorking(false);
    emit failed(result.message);
}

void ScreenLock::dataFileAnswered()
{
    const bool matches = m_dataFile.future().resultCount() > 0 && m_dataFile.result();
    setWorking(false);
    if (matches) {
        emit succeeded();
    } else {
        emit failed(QStringLiteral("That password is incorrect."));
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
