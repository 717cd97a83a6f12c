#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace tobaru
{

// Whether the screen lock may be switched, as the lock itself decides: it knows whether this
// computer can authenticate the user, and asks for authentication before the lock is turned off,
// so that nobody at an unlocked Settings window lifts it unseen. This base allows everything at
// once; the lock brings its own.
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

signals:
    // unavailableReason() may have changed.
    void availabilityChanged();
};

} // namespace tobaru
