/*
 * Wraps an owned QSettings and emits changed(key) only when a write or removal alters the stored
 * data, so listeners are not woken by repeat writes.
 */
#include "Preferences.h"

#include <QStandardPaths>

namespace tobaru
{

Preferences::Preferences(std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tobaru/Tobaru.conf");
}

QVariant Preferences::value(const QString& key, const QVariant& fallback) const
{
    return m_settings->value(key, fallback);
}

bool Preferences::boolValue(const QString& key, bool fallback) const
{
    return m_settings->value(key, fallback).toBool();
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    // Checking contains first means that writing an invalid QVariant to an absent key is still
    // stored and announced, even though value() reports that key as invalid too.
    if (m_settings->contains(key) && m_settings->value(key) == value) {
        return;
    }
    m_settings->setValue(key, value);
    emit changed(key);
}

void Preferences::remove(const QString& key)
{
    if (!m_settings->contains(key)) {
        return;
    }
    m_settings->remove(key);
    emit changed(key);
}

bool Preferences::contains(const QString& key) const
{
    return m_settings->contains(key);
}

} // namespace tobaru
