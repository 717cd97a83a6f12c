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
            // The password was checked and refused; `message` says so.
            failure,
            // The system can't check passwords here (no configuration, no such user, a module
            // that isn't available); `message` says what went wrong.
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
