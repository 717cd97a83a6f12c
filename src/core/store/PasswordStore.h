#pragma once

#include <QString>

#include <optional>

namespace tobaru
{

// Where the data file's password is remembered, so an encrypted library opens without asking.
// Failures throw LibraryCryptoError (the keychain case); a missing item is never an error.
class PasswordStore
{
public:
    virtual ~PasswordStore() = default;

    virtual std::optional<QString> load() = 0;
    // Replaces any saved password.
    virtual void save(const QString& password) = 0;
    virtual void remove() = 0;
    // Never throws: any failure answers false.
    virtual bool exists() = 0;
};

} // namespace tobaru
