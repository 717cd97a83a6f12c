// Any bytes found as the other program's store end in an import or a typed error, never a crash,
// a read out of bounds or a hang: the reader trusts nothing in the file, and the defensive SQLite
// settings keep the file's schema from running anything.

#include "io/QuickenDataImporter.h"
#include "io/QuickenImportError.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace tobaru;

namespace
{

// One package and one temporary root for the whole run; the store is rewritten for each input.
struct Workspace {
    QTemporaryDir dir;
    QString package = dir.filePath(QStringLiteral("Fuzz.quickendata"));
    QString temporaryRoot = dir.filePath(QStringLiteral("tmp"));
    Workspace()
    {
        QDir().mkpath(package);
        QDir().mkpath(temporaryRoot);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static Workspace workspace;
    {
        QFile store(workspace.package + QStringLiteral("/store.sqlite"));
        if (!store.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        store.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size));
    }
    try {
        const QuickenImport result = QuickenDataImporter::read(workspace.package, workspace.temporaryRoot);
        (void)result;
    } catch (const QuickenImportError&) {
    } catch (const StoreError&) {
    }
    return 0;
}
