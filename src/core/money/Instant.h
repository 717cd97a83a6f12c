#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <functional>

namespace tobaru
{

// A point in time: microseconds since 1970-01-01 00:00:00 UTC. Covers year 1 to well
// past year 4001 (the distant past and future).
class Instant
{
public:
    constexpr Instant() = default;
    static constexpr Instant fromMicroseconds(std::int64_t micros) { return Instant(micros); }
    static constexpr Instant fromSeconds(std::int64_t seconds) { return Instant(seconds * 1'000'000); }

    // 0001-01-01 00:00:00 UTC and 4001-01-01 00:00:00 UTC.
    static constexpr Instant distantPast() { return fromSeconds(-62135596800LL); }
    static constexpr Instant distantFuture() { return fromSeconds(64092211200LL); }

    constexpr std::int64_t microseconds() const { return m_micros; }
    // Whole seconds, floored (a sub-second part never rounds up).
    constexpr std::int64_t seconds() const
    {
        return m_micros >= 0 ? m_micros / 1'000'000 : -((-m_micros + 999'999) / 1'000'000);
    }

    constexpr Instant addingSeconds(std::int64_t s) const { return Instant(m_micros + s * 1'000'000); }
    constexpr Instant addingMicroseconds(std::int64_t us) const { return Instant(m_micros + us); }

    // "yyyy-MM-ddTHH:mm:ssZ" in UTC, whole seconds (floored).
    QString toIso8601() const;

    friend constexpr bool operator==(Instant, Instant) = default;
    friend constexpr auto operator<=>(Instant, Instant) = default;

private:
    constexpr explicit Instant(std::int64_t micros)
        : m_micros(micros)
    {
    }
    std::int64_t m_micros = 0;
};

// Both ends inclusive; end is never before start.
struct DateInterval {
    Instant start;
    Instant end;
    constexpr bool contains(Instant t) const { return start <= t && t <= end; }
    friend constexpr bool operator==(const DateInterval&, const DateInterval&) = default;
};

} // namespace tobaru

template <> struct std::hash<tobaru::Instant> {
    std::size_t operator()(tobaru::Instant t) const noexcept { return std::hash<std::int64_t>()(t.microseconds()); }
};
