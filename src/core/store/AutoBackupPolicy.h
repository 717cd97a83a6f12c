#pragma once

#include <algorithm>

namespace tobaru
{

// The automatic-backup settings as the backup controller hands them to the store. The
// bounds are enforced here, so every policy in the program is within them.
struct AutoBackupPolicy {
    static constexpr int minIntervalDays = 1;
    static constexpr int maxIntervalDays = 365;
    static constexpr int minKeep = 1;
    static constexpr int maxKeep = 500;

    bool enabled;
    int intervalDays;
    int keep;
    bool passwordProtected;

    AutoBackupPolicy(bool enabled, int intervalDays, int keep, bool passwordProtected)
        : enabled(enabled)
        , intervalDays(std::clamp(intervalDays, minIntervalDays, maxIntervalDays))
        , keep(std::clamp(keep, minKeep, maxKeep))
        , passwordProtected(passwordProtected)
    {
    }

    friend bool operator==(const AutoBackupPolicy&, const AutoBackupPolicy&) = default;
};

} // namespace tobaru
