#pragma once

#include "frame/ImportSession.h"
#include "io/DateParser.h"
#include "io/StatementImporter.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace tobaru
{

class LibraryIndex;

// The rules of File ▸ Import Transactions… between the open panel and the review sheet: reading
// and parsing the chosen file, and the account the lines are proposed for.
class StatementImportAction
{
public:
    StatementImportAction() = delete;

    // The statement lines of the file at `path`, or the message to show. The format comes from
    // the file name's extension; the file is read only if it is a regular file of at most 25 MB.
    // Safe to run off the window's thread.
    static std::variant<StatementImporter::Parsed, QString> load(const QString& path, const DateParser& dates);

    // The account the lines are proposed for: the selected account while it still exists (closed
    // or investment accounts included), else the first open banking account by name, else the
    // first open account in library order; none without an open account.
    static std::optional<QUuid> targetAccount(const std::optional<QUuid>& selected, const LibraryIndex& index);

    // The review's payload for the file's lines, or none when there is no account to import into.
    // `skippedLines` were left out of the file for an amount too large to store, and
    // `shortenedTexts` of the lines' texts were cut.
    static std::optional<ImportSession> session(const QString& path, QList<ImportedTransaction> lines,
        const std::optional<QUuid>& selected, const LibraryIndex& index, int skippedLines = 0, int shortenedTexts = 0);
};

} // namespace tobaru
