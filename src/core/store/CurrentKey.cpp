/*
 * Guards one optional key with a mutex. get copies it and set replaces it under the lock, while
 * withKey repeats a write until a read after it finds the key unchanged.
 */
#include "CurrentKey.h"

namespace tobaru
{

std::optional<PasswordKey> CurrentKey::get() const
{
    std::lock_guard guard(m_lock);
    return m_key;
}

void CurrentKey::set(std::optional<PasswordKey> key)
{
    std::lock_guard guard(m_lock);
    m_key = std::move(key);
}

bool CurrentKey::withKey(const std::function<void(const PasswordKey& key)>& write) const
{
    std::optional<PasswordKey> key = get();
    if (!key) {
        return false;
    }
    for (;;) {
        write(*key);
        std::optional<PasswordKey> now = get();
        // Stops once a read after the write finds the same key, or no key at all.
        if (!now || now == key) {
            return true;
        }
        key = std::move(now);
    }
}

} // namespace tobaru
