#pragma once

#include <QString>

#include <exception>

namespace tobaru
{

// Why a statement file gave no lines to review. Thrown by value; message() is the text the user
// reads.
class ImportError : public std::exception
{
public:
    // amountsTooLarge: the file's lines all had amounts a library file can't hold, so saying
    // that nothing was found would mislead.
    enum class Case { unreadable, unsupportedFormat, noTransactions, fileTooLarge, amountsTooLarge };

    explicit ImportError(Case c)
        : m_case(c)
    {
    }

    Case errorCase() const { return m_case; }
    QString message() const;
    // The case's name.
    const char* what() const noexcept override;

    friend bool operator==(const ImportError& a, const ImportError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

} // namespace tobaru
