#pragma once

#include "money/Instant.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tobaru
{

// Reading the data file and setting a damaged one aside. Failures throw StoreError.
class LibraryFiles
{
public:
    // Room the JSON reader may read past the end of a document; reads leave it spare behind
    // the bytes so the reader takes them without a copy.
    static constexpr qsizetype readerPadding = 64;

    // Whether anything (a file, a folder, anything else) is at the path, following links.
    static bool exists(const QString& path);
    // Whether the path itself is a symbolic link, wherever it leads.
    static bool isLink(const QString& path);
    // The absolute path a file is written at: `path` itself, or, when it is a symbolic link (a
    // library kept in a synced or mounted folder), what the chain of links ends at, whether or
    // not that exists. A file written there keeps the links that lead to it.
    static QString writtenPath(const QString& path);
    // A data file larger than this is refused before it is read (1 GiB, some five million
    // transactions): decoding takes a few times its size in memory.
    static constexpr qint64 maxFileSize = qint64(1) << 30;

    // The whole file, with spare capacity behind it for the JSON reader. Only a regular file of
    // at most maxFileSize bytes is read, and a pipe or device at the path never blocks. Throws
    // StoreError (readFailed).
    static QByteArray read(const QString& path);

    // Moves the file beside itself as "<base name>.damaged-<seconds since 1970>.quorvane", adding
    // "-2", "-3", ... to the seconds when that name is taken: an existing file is never replaced.
    // Answers the new path, or none when nothing was at `path`. Throws StoreError
    // (setAsideFailed) when it can't be moved.
    static std::optional<QString> setAside(const QString& path, Instant now);
    // The name setAside tries on its `attempt`-th try (1 for the first).
    static QString damagedPath(const QString& path, Instant now, int attempt);

    // Flushes a folder's entries to disk after a file in it was created or renamed.
    static void syncFolder(const QString& folder, const QString& forPath);
    // The system's text for an errno value.
    static QString systemMessage(int error);
};

} // namespace tobaru
