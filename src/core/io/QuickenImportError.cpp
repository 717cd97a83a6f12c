/*
 * Builds the store import's error values and gives each case a user-facing sentence and a fixed
 * name for what(). Only the unreadable case carries a detail; every other factory leaves it empty.
 */
#include "QuickenImportError.h"

namespace tobaru
{

// The detail is appended verbatim after the colon in message().
QuickenImportError QuickenImportError::unreadable(QString detail)
{
    return QuickenImportError(Case::unreadable, std::move(detail));
}

QuickenImportError QuickenImportError::notAPackage()
{
    return QuickenImportError(Case::notAPackage, QString());
}

QuickenImportError QuickenImportError::noDatabase()
{
    return QuickenImportError(Case::noDatabase, QString());
}

QuickenImportError QuickenImportError::unsupportedVersion()
{
    return QuickenImportError(Case::unsupportedVersion, QString());
}

QuickenImportError QuickenImportError::amountOutOfRange()
{
    return QuickenImportError(Case::amountOutOfRange, QString());
}

// Only the unreadable sentence uses m_detail; an empty detail leaves that sentence ending in a
// colon and a space.
QString QuickenImportError::message() const
{
    switch (m_case) {
    case Case::unreadable:
        return QStringLiteral("The Quicken file couldn’t be read: ") + m_detail;
    case Case::notAPackage:
        return QStringLiteral(
            "That isn’t a Quicken for Mac data file. Choose a file ending in .quickendata or .quicken.");
    case Case::noDatabase:
        return QStringLiteral("Tobaru couldn’t find readable data inside this Quicken file. If the file has a "
                              "password, remove it in Quicken first, then try again.");
    case Case::unsupportedVersion:
        return QStringLiteral("This Quicken file uses a layout Tobaru doesn’t recognise.");
    case Case::amountOutOfRange:
        return QStringLiteral("This Quicken file can’t be imported: some of its totals are larger than Tobaru can "
                              "store. Nothing was changed.");
    }
    // Reached only for a value outside the enumerated cases, giving an empty message.
    return QString();
}

const char* QuickenImportError::what() const noexcept
{
    switch (m_case) {
    case Case::unreadable:
        return "unreadable";
    case Case::notAPackage:
        return "notAPackage";
    case Case::noDatabase:
        return "noDatabase";
    case Case::unsupportedVersion:
        return "unsupportedVersion";
    case Case::amountOutOfRange:
        return "amountOutOfRange";
    }
    // The fallback for a value outside the enum, so what() never returns null.
    return "QuickenImportError";
}

} // namespace tobaru
