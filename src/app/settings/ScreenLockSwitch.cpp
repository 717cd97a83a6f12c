#include "ScreenLockSwitch.h"

#include "frame/Preferences.h"
#include "settings/ScreenLockGuard.h"

namespace tobaru
{

namespace
{

const QString key = QLatin1StringView(Preferences::requireAuthenticationKey);

} // namespace

ScreenLockSwitch::ScreenLockSwitch(Preferences* preferences, ScreenLockGuard* guard, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_guard(guard)
{
    connect(m_preferences, &Preferences::changed, this, [this](const QString& changedKey) {
        if (changedKey == key) {
            emit changed();
        }
    });
    if (m_guard) {
        connect(m_guard, &ScreenLockGuard::availabilityChanged, this, &ScreenLockSwitch::changed);
    }
    connect(&m_consent, &QFutureWatcher<bool>::finished, this, [this] {
        bool granted = false;
        try {
            granted = m_consent.future().isValid() && m_consent.future().resultCount() > 0 && m_consent.result();
        } catch (...) {
            // A failed authentication leaves the lock on.
        }
        m_asking = false;
        if (granted) {
            setOn(false);
        }
        emit changed();
    });
}

bool ScreenLockSwitch::isOn() const
{
    return m_preferences->requireAuthentication();
}

std::optional<QString> ScreenLockSwitch::explanation() const
{
    return m_guard ? m_guard->unavailableReason() : std::nullopt;
}

bool ScreenLockSwitch::isEnabled() const
{
    return !m_asking && (isOn() || !explanation());
}

void ScreenLockSwitch::request(bool on)
{
    if (m_asking || on == isOn()) {
        return;
    }
    if (on) {
        if (!explanation()) {
            setOn(true);
        }
        emit changed();
        return;
    }
    if (!m_guard) {
        setOn(false);
        return;
    }
    m_asking = true;
    emit changed();
    m_consent.setFuture(m_guard->authorizeTurningOff());
}

void ScreenLockSwitch::setOn(bool on)
{
    m_preferences->setValue(key, on);
}

} // namespace tobaru
