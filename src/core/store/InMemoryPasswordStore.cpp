/*
 * Guards one optional password with a mutex held for each whole call. load returns a copy made
 * under the lock, and after remove, exists answers false.
 */
#include "InMemoryPasswordStore.h"

namespace tobaru
{

std::optional<QString> InMemoryPasswordStore::load()
{
    std::lock_guard guard(m_lock);
    return m_value;
}

void InMemoryPasswordStore::save(const QString& password)
{
    std::lock_guard guard(m_lock);
    m_value = password;
}

void InMemoryPasswordStore::remove()
{
    std::lock_guard guard(m_lock);
    m_value.reset();
}

bool InMemoryPasswordStore::exists()
{
    std::lock_guard guard(m_lock);
    return m_value.has_value();
}

} // namespace tobaru
