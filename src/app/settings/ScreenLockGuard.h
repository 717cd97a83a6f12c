#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>

namespace tobaru
{

// Whether the screen lock may be switched, as the lock itself decides: it knows whether this
// computer can authenticate the user; it asks for the password that will lift the lock before
// the lock goes on, so that nobody turns on a lock they can't lift; it asks for authentication
// before a lock that is down is turned off, so that nobody at the Settings window lifts it
// unseen; and it has its say before the data file's password goes, when the lock depends on it.
// This base allows everything at once; the lock brings its own.
class ScreenLockGuard : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Why the lock can't be turned on here, or none when it can. A lock already on can still be
    // turned off.
    virtual std::optional<QString> unavailableReason() const { return std::nullopt; }
    // Asked before the lock goes off; it goes off only when the future gives true.
    virtual QFuture<bool> authorizeTurningOff() { return QtFuture::makeReadyFuture(true); }
    // Asked before the lock goes on; it goes on only when the future gives true.
    virtual QFuture<bool> authorizeTurningOn() { return QtFuture::makeReadyFuture(true); }
    // Asked before the data file's password is removed, over `sheet`; false keeps the password.
    virtual QFuture<bool> authorizeRemovingPassword(QWidget* sheet)
    {
        Q_UNUSED(sheet);
        return QtFuture::makeReadyFuture(true);
    }

signals:
    // unavailableReason() may have changed.
    void availabilityChanged();
};

} // namespace tobaru
