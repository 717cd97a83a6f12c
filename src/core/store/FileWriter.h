#pragma once

#include "model/ByteSink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tobaru
{

// Writes whole files that only their owner may read. The store writes through one, from a worker
// thread, so implementations must be safe to call from any thread.
class FileWriter
{
public:
    virtual ~FileWriter() = default;

    // Puts `data` at `path` so that a reader finds either the old content or the whole new
    // content, never a part: the file is created 0600, written, flushed to disk and renamed into
    // place; folders that are missing are created 0700. Throws StoreError (the writeFailed case);
    // a failure leaves the previous file as it was.
    virtual void writeOwnerOnly(const QString& path, QByteArrayView data) const = 0;

    // The same for the bytes `source` hands over in pieces, so a large file is never held whole
    // in memory. `source` may be run again when a write starts over; whatever it throws ends the
    // write as a failure of the writer does, the previous file kept. This default gathers the
    // pieces and writes them whole.
    virtual void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const
    {
        QByteArray data;
        source([&data](QByteArrayView piece) { data.append(piece); });
        writeOwnerOnly(path, data);
    }
};

} // namespace tobaru
