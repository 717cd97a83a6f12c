#pragma once

#include "store/FileWriter.h"
#include "store/StoreError.h"

namespace tobaru
{

// A writer that fails the way a full disk does, before anything reaches the target.
class FullDiskWriter : public FileWriter
{
public:
    void writeOwnerOnly(const QString& path, QByteArrayView) const override
    {
        throw StoreError::writeFailed(path, QStringLiteral("No space left on device"));
    }
};

} // namespace tobaru
