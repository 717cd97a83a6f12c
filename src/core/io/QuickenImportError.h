#pragma once

#include <QString>

#include <exception>

namespace tobaru
{

// Why the other program's data file could not be imported. Thrown by value; message() is the
// text the user reads. Failures of the file system itself (copying the store into the private
// folder) are StoreErrors instead, worded by the system.
class QuickenImportError : public std::exception
{
public:
    enum class Case { unreadable, notAPackage, noDatabase, unsupportedVersion, amountOutOfRange };

    // `detail` is SQLite's own message for the connection.
    static QuickenImportError unreadable(QString detail);
    static QuickenImportError notAPackage();
    static QuickenImportError noDatabase();
    static QuickenImportError unsupportedVersion();
    // A total the import would make lies outside what a library file holds.
    static QuickenImportError amountOutOfRange();

    Case errorCase() const { return m_case; }
    const QString& detail() const { return m_detail; }
    QString message() const;
    const char* what() const noexcept override;

    friend bool operator==(const QuickenImportError& a, const QuickenImportError& b)
    {
        return a.m_case == b.m_case && a.m_detail == b.m_detail;
    }

private:
    QuickenImportError(Case c, QString detail)
        : m_case(c)
        , m_detail(std::move(detail))
    {
    }

    Case m_case;
    QString m_detail;
};

} // namespace tobaru
