#pragma once

#include <QString>

#include <stdexcept>

namespace tobaru
{

// A library document that cannot be loaded: malformed, or written by a newer version. The
// message is the user-facing description; for a malformed document it names the first fault
// and where it is.
class LibraryDecodingError : public std::runtime_error
{
public:
    enum class Reason { damaged, newerVersion };

    LibraryDecodingError(Reason reason, const QString& message);

    static LibraryDecodingError newerVersion();

    Reason reason() const { return m_reason; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Reason m_reason;
};

} // namespace tobaru
