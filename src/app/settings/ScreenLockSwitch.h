#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tobaru
{

class Preferences;
class ScreenLockGuard;

// The rules of the "Require System Password to Show Window" switch: it shows the
// "requireAuthentication" setting, which the window's lock reads; turning it on needs a lock
// that can work here and, like turning it off, the guard's consent. Without a guard both are
// free.
class ScreenLockSwitch : public QObject
{
    Q_OBJECT
public:
    ScreenLockSwitch(Preferences* preferences, ScreenLockGuard* guard, QObject* parent = nullptr);

    bool isOn() const;
    // False while the lock is off and can't be used here, or while consent is being asked.
    bool isEnabled() const;
    // Why the switch can't be turned on, shown beneath it; none when it can.
    std::optional<QString> explanation() const;
    bool isAsking() const { return m_asking; }

    // What the user asked for. Turning on is ignored while the lock is unavailable; either way
    // the switch waits for the guard, and the request is dropped when it refuses.
    void request(bool on);

signals:
    // Any of the above may have changed.
    void changed();

private:
    void setOn(bool on);
    void answered();

    Preferences* m_preferences;
    QPointer<ScreenLockGuard> m_guard;
    QFutureWatcher<bool> m_consent;
    bool m_asking = false;
    bool m_turningOn = false;
};

} // namespace tobaru
