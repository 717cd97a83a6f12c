#pragma once

#include "access/Authenticator.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tobaru
{

class LibraryStore;

// What lifts the window's screen lock, and one attempt at a time to lift it: the user's system
// password, and the data file's password whenever the library has one, so that a system that
// refuses every password (a locked or empty account password) can't lock the owner out. The data
// file's password is always tried first, here, and only a password it doesn't match goes to the
// system, whose refusals may count against the user's account. When
// the system can't check passwords at all (found before or at an attempt) only the data file's
// password is left; with neither the lock can't be lifted here, and unavailableReason() says
// why. A refusal, whatever the system says with it, leaves every method in place. Checks run off
// the window's thread; a typed password is kept only for the attempt.
class ScreenLock : public QObject
{
    Q_OBJECT
public:
    enum class Method { systemPassword, dataFilePassword, systemOrDataFilePassword, none };

    // `authenticator` may be null: no system check at all.
    ScreenLock(LibraryStore* store, std::shared_ptr<const Authenticator> authenticator, QObject* parent = nullptr);
    ~ScreenLock() override;

    Method method() const;
    // What the password field asks for, and the sentence under the lock's title.
    QString fieldLabel() const;
    QString message() const;
    // Why nothing can lift the lock here; none while a method works.
    std::optional<QString> unavailableReason() const;

    bool isWorking() const { return m_working; }
    // The system has accepted the user's password in this run, so it can lift the lock alone.
    bool isSystemPasswordConfirmed() const { return m_systemConfirmed; }
    // Without the data file's password nothing known to work here would lift the lock.
    bool dependsOnDataFilePassword() const;
    // Checks `password` with the current method; false, doing nothing, while an attempt runs or
    // when there is no method. The answer comes as succeeded() or failed().
    bool attempt(const QString& password);

signals:
    void succeeded();
    // The attempt failed; `message` says why, for the lock's red line.
    void failed(const QString& message);
    // method(), its texts or isWorking() may have changed.
    void changed();

private:
    void systemAnswered();
    void dataFileAnswered();
    bool systemChecks() const;
    void askSystem(const QString& password);
    void setWorking(bool working);

    LibraryStore* m_store;
    std::shared_ptr<const Authenticator> m_authenticator;
    // The system said it can't check passwords; it isn't asked again this run.
    bool m_systemFailed = false;
    bool m_systemConfirmed = false;
    // The attempt's password, held only while the data file's check runs: the system's may follow.
    std::optional<QString> m_pending;
    QFutureWatcher<Authenticator::Result> m_system;
    QFutureWatcher<bool> m_dataFile;
    bool m_working = false;
};

} // namespace tobaru
