#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

namespace tobaru
{

// The desktop's light or dark preference, as the desktop portal publishes it
// (org.freedesktop.appearance color-scheme: 1 prefers dark, 2 prefers light, 0 says nothing).
// Without a portal on the session bus the preference is "none", which the program shows light.
class ColorSchemePreference : public QObject
{
    Q_OBJECT
public:
    enum class Scheme { none, dark, light };

    explicit ColorSchemePreference(QObject* parent = nullptr);

    Scheme scheme() const { return m_scheme; }
    // The portal's value read as a scheme; anything unexpected is "none".
    static Scheme fromPortalValue(const QVariant& value);

signals:
    void schemeChanged();

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setScheme(Scheme scheme);

    Scheme m_scheme = Scheme::none;
};

} // namespace tobaru
