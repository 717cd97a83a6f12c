/*
 * Builds the decoding exception: the message becomes the std::runtime_error text beside the
 * reason, and newerVersion() gives the ready-made user-facing one.
 */
#include "model/LibraryDecodingError.h"

namespace tobaru
{

LibraryDecodingError::LibraryDecodingError(Reason reason, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
{
}

LibraryDecodingError LibraryDecodingError::newerVersion()
{
    return LibraryDecodingError(
        Reason::newerVersion, QStringLiteral("This file was created by a newer version of Tobaru."));
}

} // namespace tobaru
