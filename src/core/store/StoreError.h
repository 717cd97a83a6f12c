#pragma once

#include <QString>

#include <exception>

namespace tobaru
{

// A failure of the library store itself: reading or writing a file, or a password operation
// asked for while another is still running. Thrown by value; message() is the text the user reads.
class StoreError : public std::exception
{
public:
    enum class Case { readFailed, writeFailed, setAsideFailed, busy };

    // `detail` is the system's wording of the cause ("No space left on device").
    static StoreError readFailed(const QString& path, const QString& detail);
    static StoreError writeFailed(const QString& path, const QString& detail);
    static StoreError setAsideFailed(const QString& path, const QString& detail);
    static StoreError busy();

    Case errorCase() const { return m_case; }
    const QString& message() const { return m_message; }
    // The cause alone, in the system's wording; empty for busy.
    const QString& detail() const { return m_detail; }
    const char* what() const noexcept override;

private:
    StoreError(Case c, QString message, QString detail = QString())
        : m_case(c)
        , m_message(std::move(message))
        , m_detail(std::move(detail))
    {
    }

    Case m_case;
    QString m_message;
    QString m_detail;
};

} // namespace tobaru
