/*
 * Lets the user pick a Quicken package and reads it on a worker thread while the window stays
 * live. start checks that no other busy work runs, shows a folder dialog and calls open; open
 * checks the extension, marks the app busy, runs readPackage in the work pool and, when the future
 * finishes, ends the busy state and either raises an alert or offers the review sheet. readPackage
 * turns every exception into text, so none escapes the worker.
 */
#include "QuickenImportAction.h"

#include "frame/AppState.h"
#include "frame/BusyWork.h"
#include "frame/FilePanel.h"
#include "frame/PanelParts.h"
#include "io/QuickenDataImporter.h"
#include "io/QuickenImportError.h"
#include "kit/WorkPool.h"
#include "store/LibraryStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tobaru
{

namespace
{

// What the background read hands back to the window: the import, or the error's text.
struct ReadOutcome {
    std::shared_ptr<const QuickenImport> result;
    QString error;
};

ReadOutcome readPackage(const QString& path, const QString& temporaryRoot)
{
    try {
        // On success the error text is empty.
        return {std::make_shared<const QuickenImport>(QuickenDataImporter::read(path, temporaryRoot)), QString()};
    } catch (const QuickenImportError& error) {
        return {nullptr, error.message()};
    } catch (...) {
        // Any other exception is turned into text by the store's own message rule.
        return {nullptr, LibraryStore::errorMessage(std::current_exception())};
    }
}

} // namespace

void QuickenImportAction::start(const ShellContext& context, QWidget* parent)
{
    // Said before the panel, so no file is chosen in vain.
    if (!BusyWork::mayStart(*context.appState)) {
        return;
    }
    QFileDialog dialog(parent, QStringLiteral("Import Quicken Data File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The package is a folder, chosen as one item.
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog, since widgets can only be added below a non-native file dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    PanelParts::addBelow(dialog,
        PanelParts::plainLabel(
            QStringLiteral("Choose a Quicken Essentials (.quickendata) or Quicken for Mac (.quicken) "
                           "file. It’s only read, never changed."),
            &dialog));
    if (const std::optional<QString> chosen = FilePanel::run(dialog, context.preferences)) {
        // The system's temporary folder is handed on as the temporary root.
        open(context, *chosen, QDir::tempPath(), parent);
    }
}

void QuickenImportAction::open(
    const ShellContext& context, const QString& path, const QString& temporaryRoot, QWidget* returnTo)
{
    AppState* appState = context.appState;
    const QFileInfo chosen(path);
    const QString fileName = chosen.fileName();
    // Checked before going busy, with the suffix lowercased: "Home.QUICKEN" tests as "quicken".
    if (!QuickenDataImporter::fileExtensions().contains(chosen.suffix().toLower())) {
        appState->setAlertMessage(QuickenImportError::notAPackage().message());
        return;
    }
    const QString busyMessage = QStringLiteral("Reading ") + fileName + QStringLiteral("…");
    // False when other work holds the busy state; nothing is started.
    if (!BusyWork::begin(*appState, busyMessage)) {
        return;
    }
    // Parented to appState so it is never left ownerless; it deletes itself once the result is
    // read.
    auto* watcher = new QFutureWatcher<ReadOutcome>(appState);
    QObject::connect(watcher, &QFutureWatcher<ReadOutcome>::finished, appState,
        [watcher, appState, fileName, busyMessage, returnTo = QPointer<QWidget>(returnTo)] {
            const ReadOutcome outcome = watcher->result();
            watcher->deleteLater();
            // The busy state ends before every outcome, alert or sheet.
            BusyWork::end(*appState, busyMessage);
            if (!outcome.result) {
                appState->setAlertMessage(outcome.error);
            } else if (outcome.result->accounts.isEmpty()) {
                appState->setAlertMessage(QStringLiteral("No accounts were found in ") + fileName + u'.');
            } else {
                QuickenImportSession session;
                session.fileName = fileName;
                session.result = outcome.result;
                appState->offerSheet(ActiveSheet::quickenReview(std::move(session)), returnTo);
            }
        });
    // The future is set after the connection, so its finished signal cannot be missed.
    watcher->setFuture(QtConcurrent::run(workPool(), readPackage, path, temporaryRoot));
}

} // namespace tobaru
