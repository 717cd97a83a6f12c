/*
 * Builds the store's user-facing errors. Each factory pairs a Case with a sentence that names only
 * the file's last path component and ends with the system's detail, and what() gives the bare case
 * name for code that sees a plain std::exception.
 */
#include "StoreError.h"

#include <QFileInfo>

namespace tobaru
{

namespace
{

// Keeps directories out of the message: "/home/a/Backups/x.json" shows as "x.json".
QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

StoreError StoreError::readFailed(const QString& path, const QString& detail)
{
    return StoreError(
        Case::readFailed, QStringLiteral("“%1” couldn’t be read (%2).").arg(fileName(path), detail), detail);
}

StoreError StoreError::writeFailed(const QString& path, const QString& detail)
{
    return StoreError(
        Case::writeFailed, QStringLiteral("“%1” couldn’t be written (%2).").arg(fileName(path), detail), detail);
}

StoreError StoreError::setAsideFailed(const QString& path, const QString& detail)
{
    return StoreError(
        Case::setAsideFailed, QStringLiteral("“%1” couldn’t be set aside (%2).").arg(fileName(path), detail), detail);
}

// No path or system cause is involved, so detail() stays empty.
StoreError StoreError::busy()
{
    return StoreError(
        Case::busy, QStringLiteral("Another password change is still in progress. Try again when it ends."));
}

// Plain ASCII names, so logs and std::exception handlers can match on them.
const char* StoreError::what() const noexcept
{
    switch (m_case) {
    case Case::readFailed:
        return "readFailed";
    case Case::writeFailed:
        return "writeFailed";
    case Case::setAsideFailed:
        return "setAsideFailed";
    case Case::busy:
        return "busy";
    }
    // Reached only by a Case value outside the four enumerators.
    return "StoreError";
}

} // namespace tobaru
