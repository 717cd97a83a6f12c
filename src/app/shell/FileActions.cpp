#include "FileActions.h"

#include "frame/AppState.h"
#include "frame/FilePanel.h"
#include "importing/QuickenImportAction.h"
#include "importing/StatementImportAction.h"
#include "index/LibraryIndex.h"
#include "io/Exporter.h"
#include "kit/WorkPool.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace tobaru
{

namespace
{

// Writes the text as UTF-8 into a file the user chose: atomically (a temporary file renamed over
// the target once written and synced), with the system's default permissions.
std::optional<QString> writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

// The save panel, then the write; a failure goes to the window's alert.
void save(const ShellContext& context, const QString& text, const QString& suggestedName, const QString& filter)
{
    const std::optional<QString> chosen
        = FilePanel::saveFile(QApplication::activeWindow(), suggestedName, filter, context.preferences);
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    if (const std::optional<QString> error = writeText(path, text)) {
        context.appState->setAlertMessage(
            QStringLiteral("“%1” couldn’t be saved. (%2)").arg(QFileInfo(path).fileName(), *error));
    }
}

} // namespace

void FileActions::importTransactions(const ShellContext& context)
{
    const std::optional<QString> chosen
        = FilePanel::openFile(QApplication::activeWindow(), QStringLiteral("Import Transactions"),
            QStringLiteral("Statements (*.csv *.txt *.qif *.ofx *.qfx *.qbo *.CSV *.TXT *.QIF *.OFX *.QFX *.QBO);;"
                           "All Files (*)"),
            context.preferences);
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    // Reading and parsing a large statement takes a moment: off the window's thread, behind the
    // busy panel.
    const DateParser dates(context.clock->calendar(), context.clock->now());
    context.appState->setBusyMessage(QStringLiteral("Reading %1…").arg(QFileInfo(path).fileName()));
    auto* watcher = new QFutureWatcher<std::variant<StatementImporter::Parsed, QString>>(context.store);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context.store, [context, watcher, path] {
        watcher->deleteLater();
        context.appState->setBusyMessage(std::nullopt);
        auto outcome = watcher->result();
        if (const QString* error = std::get_if<QString>(&outcome)) {
            context.appState->setAlertMessage(*error);
            return;
        }
        auto parsed = std::get<StatementImporter::Parsed>(std::move(outcome));
        const std::optional<ImportSession> session = StatementImportAction::session(path, std::move(parsed.lines),
            context.appState->selectedAccountID(), *context.store->index(), parsed.outOfRange, parsed.shortenedTexts);
        if (session) {
            context.appState->setSheet(ActiveSheet::importReview(*session));
        }
    });
    watcher->setFuture(
        QtConcurrent::run(workPool(), [path, dates] { return StatementImportAction::load(path, dates); }));
}

void FileActions::importQuickenData(const ShellContext& context)
{
    QuickenImportAction::start(context, QApplication::activeWindow());
}

void FileActions::exportTransactionsCSV(const ShellContext& context)
{
    std::vector<const Transaction*> transactions;
    const Library& library = context.store->library();
    transactions.reserve(library.transactions.size());
    for (const Transaction& t : library.transactions) {
        transactions.push_back(&t);
    }
    save(context, Exporter::transactionsCSV(transactions, *context.store->index(), context.clock->calendar()),
        QStringLiteral("Tobaru Transactions.csv"), QStringLiteral("CSV Files (*.csv)"));
}

void FileActions::exportQIF(const ShellContext& context)
{
    const std::optional<QUuid> accountID = context.appState->selectedAccountID();
    const std::shared_ptr<const LibraryIndex> index = context.store->index();
    if (!accountID || !index->accounts().contains(*accountID)) {
        return;
    }
    const Account account = index->accounts().value(*accountID);
    const std::span<const Transaction* const> transactions = index->transactionsByAccount(*accountID);
    save(context, Exporter::qif(account, transactions, *index, context.clock->calendar()),
        account.name + QStringLiteral(".qif"), QStringLiteral("QIF Files (*.qif)"));
}

} // namespace tobaru
