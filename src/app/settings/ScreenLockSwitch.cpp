/*
 * Mediates the screen-lock setting. The state is read from preferences, and a request asks the
 * guard through a future. The watcher's finish, or a future already finished, leads to answered(),
 * which writes the preference only on consent. m_asking blocks further requests meanwhile, and
 * changed fires when the setting, the guard's availability or the asking state moves.
 */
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
    connect(&m_consent, &QFutureWatcher<bool>::finished, this, &ScreenLockSwitch::answered);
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
    // A lock already on stays switchable even when unavailable, so it can always be turned off.
    return !m_asking && (isOn() || !explanation());
}

void ScreenLockSwitch::request(bool on)
{
    if (m_asking || on == isOn()) {
        return;
    }
    if (on && explanation()) {
        // Nothing is written, but changed lets the view put its toggle back to the stored state.
        emit changed();
        return;
    }
    if (!m_guard) {
        setOn(on);
        return;
    }
    m_asking = true;
    m_turningOn = on;
    emit changed();
    const QFuture<bool> consent = on ? m_guard->authorizeTurningOn() : m_guard->authorizeTurningOff();
    m_consent.setFuture(consent);
    if (consent.isFinished()) {
        // Given at once: no need to wait for the event loop.
        answered();
    }
}

void ScreenLockSwitch::answered()
{
    // A future finished at once reaches here twice, directly from request and again from the
    // watcher; this flag makes the second call do nothing.
    if (!m_asking) {
        return;
    }
    bool granted = false;
    try {
        // result() rethrows an exception the future holds; an invalid or empty future counts as
        // refusal.
        granted = m_consent.future().isValid() && m_consent.future().resultCount() > 0 && m_consent.result();
    } catch (...) {
        // A failed authentication leaves the switch as it was.
    }
    m_asking = false;
    if (granted) {
        setOn(m_turningOn);
    }
    emit changed();
}

void ScreenLockSwitch::setOn(bool on)
{
    m_preferences->setValue(key, on);
}

} // namespace tobaru
