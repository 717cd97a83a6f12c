#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace tobaru
{

// The user's settings (one INI file under XDG_CONFIG_HOME), observable: a window that shows
// a setting hears when any part of the program changes it.
class Preferences : public QObject
{
    Q_OBJECT
public:
    // Settings kept in `settings`, which the preferences own.
    explicit Preferences(std::unique_ptr<QSettings> settings, QObject* parent = nullptr);
    ~Preferences() override;

    // The application's settings file: $XDG_CONFIG_HOME/Tobaru/Tobaru.conf.
    static QString defaultFilePath();

    static constexpr const char* requireAuthenticationKey = "requireAuthentication";

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool boolValue(const QString& key, bool fallback = false) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;

    bool requireAuthentication() const { return boolValue(QLatin1StringView(requireAuthenticationKey)); }

    QSettings& settings() { return *m_settings; }

signals:
    void changed(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tobaru
