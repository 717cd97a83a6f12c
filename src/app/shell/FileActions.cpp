/*
 * Runs the File menu's import and export commands against the shared context, reading the library
 * through the store's index. Statement import checks that busy work may start, asks for a file,
 * then parses it on the work pool behind the busy panel. The result comes back on the store's
 * thread: an error becomes the window's alert, and a parse that yields a session is offered as the
 * import review sheet. Exports build their text at once and hand it to ExportFile for the save
 * panel and the write.
 */
#include "FileActions.h"

#include "frame/AppState.h"
#include "frame/BusyWork.h"
#include "frame/ExportFile.h"
#include "frame/FilePanel.h"
#include "frame/WindowInUse.h"
#include "importing/QuickenImportAction.h"
#include "importing/StatementImportAction.h"
#include "index/LibraryIndex.h"
#include "io/Exporter.h"
#include "kit/WorkPool.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace tobaru
{

namespace
{

// The save panel, then the write, as every export is saved.
void save(
    const ShellContext& context, const QString& text, const QString& suggestedName, const ExportFile::Format& format)
{
    ExportFile(context.preferences).save(WindowInUse::current(), text, suggestedName, format);
}

} // namespace

void FileActions::importTransactions(const ShellContext& context)
{
    // Said before the panel, so no file is chosen in vain.
    if (!BusyWork::mayStart(*context.appState)) {
        return;
    }
    const std::optional<QString> chosen
        = FilePanel::openFile(WindowInUse::current(), QStringLiteral("Import Transactions"),
            QStringLiteral("Statements (*.csv *.txt *.qif *.ofx *.qfx *.qbo *.CSV *.TXT *.QIF *.OFX *.QFX *.QBO);;"
                           "All Files (*)"),
            context.preferences);
    // Cancelling the panel ends the command before any busy state begins.
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    // Reading and parsing a large statement takes a moment: off the window's thread, behind the
    // busy panel.
    const DateParser dates(context.clock->calendar(), context.clock->now());
    const QString busyMessage = QStringLiteral("Reading %1…").arg(QFileInfo(path).fileName());
    // Asked again because mayStart() was answered before the panel opened. If begin() refuses,
    // nothing has been started.
    if (!BusyWork::begin(*context.appState, busyMessage)) {
        return;
    }
    // Parented to the store so it outlives this call; the handler's deleteLater frees it after the
    // result is read.
    auto* watcher = new QFutureWatcher<std::variant<StatementImporter::Parsed, QString>>(context.store);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context.store, [context, watcher, path, busyMessage] {
        watcher->deleteLater();
        // Ends with the same message begin() was given, matching that piece of busy work.
        BusyWork::end(*context.appState, busyMessage);
        auto outcome = watcher->result();
        if (const QString* error = std::get_if<QString>(&outcome)) {
            context.appState->setAlertMessage(*error);
            return;
        }
        auto parsed = std::get<StatementImporter::Parsed>(std::move(outcome));
        // The session uses the account selected, and the index as it stands, when parsing
        // finished, not when the command began.
        const std::optional<ImportSession> session = StatementImportAction::session(path, std::move(parsed.lines),
            context.appState->selectedAccountID(), *context.store->index(), parsed.outOfRange, parsed.shortenedTexts);
        // Without a session nothing is offered and no alert is raised here.
        if (session) {
            context.appState->offerSheet(ActiveSheet::importReview(*session));
        }
    });
    watcher->setFuture(
        QtConcurrent::run(workPool(), [path, dates] { return StatementImportAction::load(path, dates); }));
}

void FileActions::importQuickenData(const ShellContext& context)
{
    QuickenImportAction::start(context, WindowInUse::current());
}

void FileActions::exportTransactionsCSV(const ShellContext& context)
{
    // Pointers into the library's own transactions, in library order. They are used only while
    // building the text, before this call returns.
    std::vector<const Transaction*> transactions;
    const Library& library = context.store->library();
    transactions.reserve(library.transactions.size());
    for (const Transaction& t : library.transactions) {
        transactions.push_back(&t);
    }
    save(context, Exporter::transactionsCSV(transactions, *context.store->index(), context.clock->calendar()),
        QStringLiteral("Tobaru Transactions.csv"), ExportFile::csv());
}

void FileActions::exportQIF(const ShellContext& context)
{
    const std::optional<QUuid> accountID = context.appState->selectedAccountID();
    const std::shared_ptr<const LibraryIndex> index = context.store->index();
    // With no selected account, or one no longer in the index, there is nothing to export and the
    // command ends silently.
    if (!accountID || !index->accounts().contains(*accountID)) {
        return;
    }
    // Copied out of the index. The suggested file name is the account's name plus .qif, for
    // example "Checking.qif".
    const Account account = index->accounts().value(*accountID);
    const std::span<const Transaction* const> transactions = index->transactionsByAccount(*accountID);
    save(context, Exporter::qif(account, transactions, *index, context.clock->calendar()),
        account.name + QStringLiteral(".qif"), ExportFile::qif());
}

} // namespace tobaru
