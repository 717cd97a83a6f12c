/*
 * Follows the desktop portal's color-scheme setting over the session bus. The constructor reads
 * the current value once with a short blocking call and then subscribes to SettingChanged; both
 * paths run through fromPortalValue, and setScheme emits schemeChanged only when the scheme
 * actually changes.
 */
#include "ColorSchemePreference.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace tobaru
{

namespace
{

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    // Peels wrappers until the value is no longer a QDBusVariant, so one or two layers both reach
    // the plain number.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

ColorSchemePreference::ColorSchemePreference(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus the scheme stays none and no change signal is subscribed.
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage read
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // A short wait: a desktop without the portal answers at once with an error.
    const QDBusMessage reply = bus.call(read, QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        m_scheme = fromPortalValue(reply.arguments().constFirst());
    }
    // The subscription is made even when Read failed, so later SettingChanged signals are still
    // picked up.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
}

ColorSchemePreference::Scheme ColorSchemePreference::fromPortalValue(const QVariant& value)
{
    const QVariant inner = unwrapped(value);
    bool ok = false;
    const uint code = inner.toUInt(&ok);
    if (!ok) {
        return Scheme::none;
    }
    // 1 is dark, 2 is light; 0 and any other number are none.
    return code == 1 ? Scheme::dark : code == 2 ? Scheme::light : Scheme::none;
}

void ColorSchemePreference::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The portal reports every setting change, so all but appearance color-scheme are ignored.
    if (group == appearanceGroup && key == colorSchemeKey) {
        // The QDBusVariant is wrapped in a QVariant so that fromPortalValue's unwrapping also
        // handles the portal's extra layer.
        setScheme(fromPortalValue(QVariant::fromValue(value)));
    }
}

void ColorSchemePreference::setScheme(Scheme scheme)
{
    if (scheme != m_scheme) {
        m_scheme = scheme;
        emit schemeChanged();
    }
}

} // namespace tobaru
