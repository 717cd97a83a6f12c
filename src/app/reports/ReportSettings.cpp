/*
 * Reads and writes the chosen report and date range as raw enum strings in the preferences. A
 * stored value that is missing or can't be read falls back to the class defaults.
 */
#include "ReportSettings.h"

#include "frame/Preferences.h"

namespace tobaru
{

namespace
{

template <RawEnum E> E stored(const Preferences& preferences, const char* key, E fallback)
{
    const QVariant value = preferences.value(QLatin1StringView(key));
    // A missing key or a non-string value falls back before any parsing. An unknown string falls
    // back through value_or.
    if (value.typeId() != QMetaType::QString) {
        return fallback;
    }
    return fromRaw<E>(QStringView(value.toString())).value_or(fallback);
}

} // namespace

ReportSettings::ReportSettings(Preferences& preferences)
    : m_preferences(preferences)
{
}

ReportKind ReportSettings::report() const
{
    return stored(m_preferences, reportKey, defaultReport);
}

void ReportSettings::setReport(ReportKind report)
{
    m_preferences.setValue(QLatin1StringView(reportKey), rawValue(report));
}

DateRangePreset ReportSettings::range() const
{
    return stored(m_preferences, rangeKey, defaultRange);
}

void ReportSettings::setRange(DateRangePreset range)
{
    m_preferences.setValue(QLatin1StringView(rangeKey), rawValue(range));
}

} // namespace tobaru
