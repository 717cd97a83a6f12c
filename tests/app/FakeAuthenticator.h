#pragma once

#include "access/Authenticator.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace tobaru
{

// Answers every check with the same result; `accepts` makes one password succeed and every
// other fail. Read from the worker thread; set before the checks.
class FakeAuthenticator : public Authenticator
{
public:
    explicit FakeAuthenticator(Result answer, bool available = true)
        : m_answer(std::move(answer))
        , m_available(available)
    {
    }

    static Result failure(const QString& message) { return {Result::Outcome::failure, message}; }
    static Result unavailable(const QString& message) { return {Result::Outcome::unavailable, message}; }
    static Result success() { return {Result::Outcome::success, {}}; }

    bool isAvailable() const override { return m_available; }
    Result authenticate(const QString& password) const override
    {
        ++m_checks;
        if (m_delay > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delay));
        }
        if (m_answer.outcome == Result::Outcome::success && !m_accepts.isEmpty() && password != m_accepts) {
            return failure(QStringLiteral("That password is incorrect."));
        }
        return m_answer;
    }

    // With a success answer: only this password succeeds.
    void accept(const QString& password) { m_accepts = password; }
    int checks() const { return m_checks; }
    // Each check takes this long, as a real one may.
    void setDelay(int milliseconds) { m_delay = milliseconds; }

private:
    Result m_answer;
    bool m_available;
    QString m_accepts;
    int m_delay = 0;
    mutable std::atomic<int> m_checks = 0;
};

} // namespace tobaru
