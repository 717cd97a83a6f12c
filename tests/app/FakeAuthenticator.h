#pragma once

#include "access/Authenticator.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tobaru
{

// Answers every check with the same result; `accepts` makes one password succeed and every
// other fail. Read from the worker thread; set before the checks. A held fake answers only once
// the test lets it (release()), as a real check that takes its time, so a test can look at the
// window while a check runs without guessing how long it runs.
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
        {
            std::unique_lock lock(m_mutex);
            // The bound only keeps a test that never lets it answer from hanging the whole run.
            m_released.wait_for(lock, std::chrono::minutes(1), [this] { return !m_held; });
        }
        if (m_answer.outcome == Result::Outcome::success && !m_accepts.isEmpty() && password != m_accepts) {
            return failure(QStringLiteral("That password is incorrect."));
        }
        return m_answer;
    }

    // With a success answer: only this password succeeds.
    void accept(const QString& password) { m_accepts = password; }
    int checks() const { return m_checks; }
    // Checks wait until release(); what waits then answers.
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }

private:
    Result m_answer;
    bool m_available;
    QString m_accepts;
    mutable std::atomic<int> m_checks = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    bool m_held = false;
};

} // namespace tobaru
