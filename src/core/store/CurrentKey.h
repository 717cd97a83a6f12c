#pragma once

#include "PasswordKey.h"

#include <functional>
#include <mutex>
#include <optional>

namespace tobaru
{

// The password key the library is sealed under now, shared with the backup work on other threads:
// a backup sealed there takes the key in force when it is written, not the one held when the work
// was asked for. Set on the store's thread, read from any.
class CurrentKey
{
public:
    std::optional<PasswordKey> get() const;
    void set(std::optional<PasswordKey> key);

    // Runs `write` with the key in force, and again with the new one whenever the key changed while
    // it ran, so what it wrote last is under the key in force once it ended (a key dropped
    // meanwhile ends it). False, running nothing, when no key is held.
    bool withKey(const std::function<void(const PasswordKey& key)>& write) const;

private:
    mutable std::mutex m_lock;
    std::optional<PasswordKey> m_key;
};

} // namespace tobaru
