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

// What lifts the window's screen lock, and one attempt at a time to lift it. The user's system
// password comes first. When the system can't check it (found before or at an attempt), the
// data file's password stands in, if the library has one; with neither the lock can't be lifted
// here, and unavailableReason() says why. Checks run off the window's thread; a typed password
// is kept only for the attempt.
class ScreenLock : public QObject
{
    Q_OBJECT
public:
    enum class Method { systemPassword, dataFilePassword, none };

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
    void setWorking(bool working);

    LibraryStore* m_store;
    std::shared_ptr<const Authenticator> m_authenticator;
    // The system said it can't check passwords; it isn't asked again this run.
    bool m_systemFailed = false;
    QFutureWatcher<Authenticator::Result> m_system;
    QFutureWatcher<bool> m_dataFile;
    bool m_working = false;
};

} // namespace tobaru
