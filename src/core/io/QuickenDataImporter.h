#pragma once

#include "io/QuickenImport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tobaru
{

// Imports the other program's data package: a folder (extension "quickendata" or "quicken")
// holding its SQLite store somewhere inside.
//
// The package is only ever read. Candidate files are probed through SQLite's immutable form,
// and the store itself is read from a private copy (with its "-wal" and "-shm" companions) in a
// folder created owner-only and removed on every way out. Symbolic links and hidden files
// inside the package are never followed.
class QuickenDataImporter
{
public:
    QuickenDataImporter() = delete;

    // The package extensions the open panel offers, in this order.
    static const QStringList& fileExtensions();

    // The whole import. `temporaryRoot` is where the private folder is made (the system's
    // temporary folder in the app). Throws QuickenImportError, or StoreError when the private
    // copy cannot be made. Runs on any thread; shares nothing.
    static QuickenImport read(const QString& packagePath, const QString& temporaryRoot);

    // The store inside the package: the first file, at most three levels down, that starts with
    // the SQLite header and has the tables ZACCOUNT and Z_PRIMARYKEY. `temporaryRoot` holds a
    // short-lived private copy of a candidate whose tables are still only in its write-ahead log.
    static std::optional<QString> findStore(const QString& packagePath, const QString& temporaryRoot);
};

} // namespace tobaru
