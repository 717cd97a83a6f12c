/*
 * Gives each import failure case two texts: the sentence the user reads and a fixed case name for
 * what(). A new case needs an entry in both switches.
 */
#include "ImportError.h"

namespace tobaru
{

QString ImportError::message() const
{
    switch (m_case) {
    case Case::unreadable:
        return QStringLiteral("The file couldn’t be read as text.");
    case Case::unsupportedFormat:
        return QStringLiteral("Choose a CSV, QIF, OFX or QFX file.");
    case Case::noTransactions:
        return QStringLiteral("No transactions were found in the file.");
    case Case::fileTooLarge:
        return QStringLiteral("The file is larger than 25 MB.");
    case Case::amountsTooLarge:
        return QStringLiteral("The amounts in the file are too large for Tobaru to store.");
    }
    // Reached only for a value outside the enumerated cases, which yields an empty message.
    return {};
}

const char* ImportError::what() const noexcept
{
    switch (m_case) {
    case Case::unreadable:
        return "unreadable";
    case Case::unsupportedFormat:
        return "unsupportedFormat";
    case Case::noTransactions:
        return "noTransactions";
    case Case::fileTooLarge:
        return "fileTooLarge";
    case Case::amountsTooLarge:
        return "amountsTooLarge";
    }
    // The same fallback for a value outside the enum, so what() never returns null.
    return "ImportError";
}

} // namespace tobaru
