#include "CountingFileWriter.h"

namespace tobaru
{

void CountingFileWriter::writeOwnerOnly(const QString& path, QByteArrayView data) const
{
    OwnerOnlyFileWriter::writeOwnerOnly(path, data);
    ++m_writes;
}

} // namespace tobaru
