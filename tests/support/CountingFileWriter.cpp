/*
 * Passes each piece-wise write to the base writer and counts it only after that call returns.
 */
#include "CountingFileWriter.h"

namespace tobaru
{

void CountingFileWriter::writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const
{
    OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    ++m_writes;
}

} // namespace tobaru
