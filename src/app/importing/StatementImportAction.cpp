/*
 * Helpers that sit between choosing a statement file and the review: load() picks the format from
 * the extension, reads and parses the file, and turns both import errors and read errors into a
 * message. targetAccount() picks the account the lines are proposed for, and session() wraps the
 * lines and counts into the review's payload, or gives none when there is no account.
 */
#include "StatementImportAction.h"

#include "index/LibraryIndex.h"
#include "io/ImportError.h"
#include "io/StatementImporter.h"
#include "io/WholeFileReader.h"

#include <QFileInfo>

namespace tobaru
{

std::variant<StatementImporter::Parsed, QString> StatementImportAction::load(
    const QString& path, const DateParser& dates)
{
    const QFileInfo file(path);
    try {
        const std::optional<ImportFormat> format = importFormat(file.suffix());
        // An unknown extension is thrown as an ImportError, so it leaves through the same catch as
        // parse errors and gets the same kind of message.
        if (!format) {
            throw ImportError(ImportError::Case::unsupportedFormat);
        }
        return StatementImporter::parseCounted(StatementImporter::read(path), *format, dates);
    } catch (const ImportError& error) {
        return error.message();
    } catch (const WholeFileReadError& error) {
        // A read failure names the file, without its folder, and the reader's cause.
        return QStringLiteral("The file “%1” couldn’t be read (%2).").arg(file.fileName(), error.cause());
    }
}

std::optional<QUuid> StatementImportAction::targetAccount(
    const std::optional<QUuid>& selected, const LibraryIndex& index)
{
    // A selected id is kept only while the index still lists that account; a deleted one falls
    // through to the defaults below.
    if (selected && index.accounts().contains(*selected)) {
        return selected;
    }
    const QList<Account> banking = index.accounts(AccountGroup::banking, false);
    if (!banking.isEmpty()) {
        return banking.front().id;
    }
    const QList<Account> open = index.openAccounts();
    if (!open.isEmpty()) {
        return open.front().id;
    }
    return std::nullopt;
}

std::optional<ImportSession> StatementImportAction::session(const QString& path, QList<ImportedTransaction> lines,
    const std::optional<QUuid>& selected, const LibraryIndex& index, int skippedLines, int shortenedTexts)
{
    const std::optional<QUuid> target = targetAccount(selected, index);
    // With no account to import into, no payload is made and the lines are dropped.
    if (!target) {
        return std::nullopt;
    }
    ImportSession session;
    // The review shows only the file's name, not its folder.
    session.fileName = QFileInfo(path).fileName();
    session.items = std::move(lines);
    session.accountID = *target;
    session.skippedLines = skippedLines;
    session.shortenedTexts = shortenedTexts;
    return session;
}

} // namespace tobaru
