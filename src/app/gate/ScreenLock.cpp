#include "ScreenLock.h"

#include "store/LibraryStore.h"

#include <QtConcurrent>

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

ScreenLock::Method ScreenLock::method() const
{
    if (m_authenticator && !m_systemFailed && m_authenticator->isAvailable()) {
        return Method::systemPassword;
    }
    if (m_store->usesPassword()) {
        return Method::dataFilePassword;
    }
    return Method::none;
}

QString ScreenLock::fieldLabel() const
{
    return method() == Method::dataFilePassword ? QStringLiteral("Data-File Password")
                                                : QStringLiteral("System Password");
}

QString ScreenLock::message() const
{
    switch (method()) {
    case Method::systemPassword:
        return QStringLiteral("Authenticate to view your finances.");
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
        setWorking(true);
        m_system.setFuture(QtConcurrent::run(
            [authenticator = m_authenticator, password] { return authenticator->authenticate(password); }));
        return true;
    case Method::dataFilePassword:
        setWorking(true);
        m_dataFile.setFuture(m_store->checkPassword(password));
        return true;
    case Method::none:
        break;
    }
    return false;
}

void ScreenLock::systemAnswered()
{
    const Authenticator::Result result = m_system.result();
    setWorking(false);
    switch (result.outcome) {
    case Authenticator::Result::Outcome::success:
        emit succeeded();
        return;
    case Authenticator::Result::Outcome::failure:
        emit failed(result.message);
        return;
    case Authenticator::Result::Outcome::unavailable:
        // Fail closed: the lock stays, and the next attempt uses what is left.
        m_systemFailed = true;
        emit changed();
        emit failed(result.message);
        return;
    }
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
