#pragma once

#include <QString>

namespace tobaru
{

// Checks that the person at the computer is the user the program runs as, by the password
// of their user account. The window's screen lock is lifted through it.
//
// authenticate() blocks (a failed attempt may wait as the system decides) and is called off the
// window's thread; implementations must allow that.
class Authenticator
{
public:
    struct Result {
        enum class Outcome {
            success,
            // The password was refused, however the system put it; `message` says so. The user
            // may try again.
            failure,
            // The check can't run at all here (no configuration, no user, a module that isn't
            // there); `message` says what went wrong.
            unavailable,
        };
        Outcome outcome = Outcome::unavailable;
        QString message;

        friend bool operator==(const Result&, const Result&) = default;
    };

    virtual ~Authenticator() = default;

    // Whether this computer seems able to check the user's password at all. Cheap; no prompt.
    virtual bool isAvailable() const = 0;
    virtual Result authenticate(const QString& password) const = 0;
};

} // namespace tobaru
