#pragma once

#include "PasswordStore.h"

#include <mutex>

namespace tobaru
{

// Keeps the password in memory only. One instance may be shared between threads.
class InMemoryPasswordStore : public PasswordStore
{
public:
    explicit InMemoryPasswordStore(std::optional<QString> value = std::nullopt)
        : m_value(std::move(value))
    {
    }

    std::optional<QString> load() override;
    void save(const QString& password) override;
    void remove() override;
    bool exists() override;

private:
    std::mutex m_lock;
    std::optional<QString> m_value;
};

} // namespace tobaru
