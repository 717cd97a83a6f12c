#pragma once

#include "store/OwnerOnlyFileWriter.h"

#include <atomic>

namespace tobaru
{

// The application's writer, counting the files it has written. Safe from the save worker.
class CountingFileWriter : public OwnerOnlyFileWriter
{
public:
    // Whole writes come here too.
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override;

    int writes() const { return m_writes; }

private:
    mutable std::atomic<int> m_writes = 0;
};

} // namespace tobaru
