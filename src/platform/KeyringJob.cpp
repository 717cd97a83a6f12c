/*
 * Runs QtKeychain jobs synchronously by waiting in a nested event loop. It translates their
 * failures into LibraryCryptoError, using keyringNoService when no known keyring is on the session
 * bus. read, writeText, writeBinary and remove each make a stack-allocated job, set its key, run
 * it through finish and check its error.
 */
#include "KeyringJob.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QStringList>
#include <qt6keychain/keychain.h>

#include <functional>

namespace tobaru
{

// These pin QtKeychain's error numbers to LibraryCryptoError's, so errorOf can cast the error
// directly; keyringUnreadableItem must lie beyond every QtKeychain code.
static_assert(QKeychain::AccessDeniedByUser == LibraryCryptoError::keyringAccessDeniedByUser);
static_assert(QKeychain::AccessDenied == LibraryCryptoError::keyringAccessDenied);
static_assert(QKeychain::NoBackendAvailable == LibraryCryptoError::keyringNoService);
static_assert(QKeychain::OtherError < LibraryCryptoError::keyringUnreadableItem);

namespace
{

// Whether any keyring QtKeychain can talk to is on the session bus, running or startable.
bool keyringServiceReachable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QStringList names {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
        QStringLiteral("org.kde.kwalletd6")};
    // Checks both running and bus-activatable names, so a keyring that D-Bus would start on demand
    // counts as reachable.
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    for (const QString& name : names) {
        if (bus.interface()->isServiceRegistered(name).value() || activatable.contains(name)) {
            return true;
        }
    }
    return false;
}

LibraryCryptoError errorOf(const QKeychain::Job& job)
{
    const QKeychain::Error error = job.error();
    // A generic or no-backend error with no known keyring service on the bus is reported as
    // keyringNoService; otherwise QtKeychain's own code and wording are kept.
    if ((error == QKeychain::OtherError || error == QKeychain::NoBackendAvailable) && !keyringServiceReachable()) {
        return LibraryCryptoError::keychain(LibraryCryptoError::keyringNoService);
    }
    return LibraryCryptoError::keychain(static_cast<std::int32_t>(error), job.errorString());
}

// Runs the job and waits for its end.
void finish(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so it must not delete itself; the insecure fallback is
    // off, so a missing keyring never falls back to a plain settings file.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    // Without an application object the job is not run and ends with OtherError, which errorOf
    // then reads like any other failure.
    if (!QCoreApplication::instance()) {
        job.emitFinishedWithError(QKeychain::OtherError, QStringLiteral("The keyring needs the application running"));
        return;
    }
    // done covers a job that finishes during start(); calling exec after that would wait for a
    // finished signal that has already been sent.
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done) {
        // The nested loop still delivers timers and D-Bus replies but not clicks or keys, so the
        // user cannot act on the window while the call is waiting.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void writeJob(
    const QString& service, const QString& account, const std::function<void(QKeychain::WritePasswordJob&)>& fill)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    fill(job);
    finish(job);
    if (job.error() != QKeychain::NoError) {
        throw errorOf(job);
    }
}

} // namespace

std::optional<QByteArray> KeyringJob::read(const QString& service, const QString& account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    finish(job);
    switch (job.error()) {
    case QKeychain::NoError:
        return job.binaryData();
    case QKeychain::EntryNotFound:
        // A missing entry is reported as none rather than as an error.
        return std::nullopt;
    default:
        throw errorOf(job);
    }
}

void KeyringJob::writeText(const QString& service, const QString& account, const QString& text)
{
    writeJob(service, account, [&](QKeychain::WritePasswordJob& job) { job.setTextData(text); });
}

void KeyringJob::writeBinary(const QString& service, const QString& account, const QByteArray& data)
{
    writeJob(service, account, [&](QKeychain::WritePasswordJob& job) { job.setBinaryData(data); });
}

void KeyringJob::remove(const QString& service, const QString& account)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    finish(job);
    // Deleting an item that does not exist counts as success.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        throw errorOf(job);
    }
}

} // namespace tobaru
