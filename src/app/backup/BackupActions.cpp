#include "BackupActions.h"

#include "frame/AppState.h"
#include "frame/BusyWork.h"
#include "kit/WorkPool.h"
#include "store/AutoBackup.h"
#include "store/LibraryCryptoError.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "store/StoreBackups.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tobaru
{

namespace
{

QFuture<void> finished(const std::shared_ptr<QPromise<void>>& promise)
{
    promise->finish();
    return promise->future();
}

} // namespace

BackupActions::BackupActions(LibraryStore& store, std::unique_ptr<BackupPanels> panels, const Clock& clock,
    Window window, std::shared_ptr<const FileWriter> writer, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_panels(std::move(panels))
    , m_clock(clock)
    , m_window(std::move(window))
    , m_writer(writer ? std::move(writer) : std::make_shared<const OwnerOnlyFileWriter>())
{
}

BackupActions::~BackupActions() = default;

QString BackupActions::firstPasswordMessage()
{
    return QStringLiteral("This backup was made with a different password than your current one.");
}

QString BackupActions::retryPasswordMessage()
{
    return QStringLiteral("That password is incorrect. Try again.");
}

QFuture<void> BackupActions::restore(QWidget* window)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    if (!BusyWork::mayStart(*m_window.appState)) {
        return finished(done);
    }
    m_panels->setWindow(window);
    const std::optional<QString> path = m_panels->chooseBackupToRestore();
    if (!path || !m_panels->confirmRestore()) {
        return finished(done);
    }
    // Read only now that the user has confirmed; reading, decrypting and decoding a large backup
    // take seconds, so they run on the window's work pool (never Qt's global one, which helps
    // paint) while the busy panel says what is happening. Only the swap of the library is made
    // here.
    if (!setWorking(QStringLiteral("Opening the backup…"))) {
        return finished(done);
    }
    // From the answer until the backup is installed or fails, work that ends was done for the
    // library being replaced: its review waits, and goes with it.
    m_window.appState->beginReplacingLibrary();
    done->future().then(this, [appState = m_window.appState] { appState->endReplacingLibrary(); });
    QtConcurrent::run(workPool(), [path = *path]() -> Outcome<QByteArray> {
        try {
            return {StoreBackups::readBackupFile(path), nullptr};
        } catch (...) {
            return {QByteArray(), std::current_exception()};
        }
    }).then(this, [this, done](Outcome<QByteArray> read) {
        if (read.error) {
            endWorking();
            reportRestoreError(read.error);
            done->finish();
            return;
        }
        m_store.decodeBackup(read.value, *workPool())
            .then(this, [this, done, data = read.value](QFuture<Library> decoded) {
                endWorking();
                try {
                    finishRestore(decoded.result());
                } catch (const LibraryCryptoError& error) {
                    if (error.errorCase() == LibraryCryptoError::Case::passwordRequired) {
                        restoreWithPassword(data, 1, done);
                        return;
                    }
                    reportRestoreError(std::current_exception());
                } catch (...) {
                    reportRestoreError(std::current_exception());
                }
                done->finish();
            });
    });
    return done->future();
}

void BackupActions::restoreWithPassword(QByteArray data, int attempt, std::shared_ptr<QPromise<void>> done)
{
    // The restore keeps its turn while the person types: an erase meanwhile would be restored over,
    // another restore would race this one.
    const QString waiting = QStringLiteral("Waiting for the backup’s password…");
    if (!BusyWork::wait(*m_window.appState, waiting)) {
        done->finish();
        return;
    }
    const std::optional<QString> password
        = m_panels->askPassword(attempt == 1 ? firstPasswordMessage() : retryPasswordMessage());
    BusyWork::endWait(*m_window.appState, waiting);
    if (!password) {
        done->finish();
        return;
    }
    // The key is derived on the window's work pool, never Qt's global one (which helps paint);
    // the window stays usable meanwhile and says what it is doing. Each attempt decodes the same
    // bytes.
    if (!setWorking(QStringLiteral("Opening the backup…"))) {
        done->finish();
        return;
    }
    m_store.decodeBackup(data, *password, *workPool())
        .then(this, [this, data, attempt, done](QFuture<Library> decoded) {
            endWorking();
            try {
                finishRestore(decoded.result());
            } catch (const LibraryCryptoError& error) {
                if (error.errorCase() == LibraryCryptoError::Case::wrongPassword && attempt < maxPasswordAttempts) {
                    restoreWithPassword(data, attempt + 1, done);
                    return;
                }
                reportRestoreError(std::current_exception());
            } catch (...) {
                reportRestoreError(std::current_exception());
            }
            done->finish();
        });
}

bool BackupActions::setWorking(const QString& message)
{
    if (!BusyWork::begin(*m_window.appState, message)) {
        return false;
    }
    m_working = message;
    return true;
}

void BackupActions::endWorking()
{
    if (m_working) {
        BusyWork::end(*m_window.appState, *m_working);
        m_working.reset();
    }
}

void BackupActions::finishRestore(Library library)
{
    m_store.replaceLibrary(std::move(library), restoreActionName);
    m_window.showDashboard();
}

void BackupActions::reportRestoreError(const std::exception_ptr& error)
{
    const QString description = LibraryStore::errorMessage(error);
    try {
        std::rethrow_exception(error);
    } catch (const LibraryCryptoError&) {
        m_window.showAlert(QStringLiteral("That backup couldn’t be opened. ") + description);
        return;
    } catch (...) {
    }
    m_window.showAlert(QStringLiteral("That file isn’t a valid Tobaru backup. (") + description + u')');
}

QFuture<bool> BackupActions::backUp(QWidget* window)
{
    if (!BusyWork::mayStart(*m_window.appState)) {
        return QtFuture::makeReadyFuture(false);
    }
    m_panels->setWindow(window);
    const std::optional<BackupPanels::BackupDestination> destination = m_panels->chooseBackupDestination(
        AutoBackup::manualFileName(m_clock.now(), m_clock.calendar()), m_store.canMakeProtectedBackups());
    if (!destination) {
        return QtFuture::makeReadyFuture(false);
    }
    ByteSource source;
    try {
        // The library as it is at the moment of saving; edits made while it is written don't reach it.
        source = m_store.backupSource(destination->passwordProtected);
    } catch (...) {
        m_panels->showError(LibraryStore::errorMessage(std::current_exception()));
        return QtFuture::makeReadyFuture(false);
    }
    // Encoding and writing a large library take a while: on the work pool, behind the busy panel.
    if (!setWorking(QStringLiteral("Saving the backup…"))) {
        return QtFuture::makeReadyFuture(false);
    }
    return QtConcurrent::run(workPool(),
        [writer = m_writer, path = destination->path, source = std::move(source)]() -> std::exception_ptr {
            try {
                writer->writeOwnerOnlyInPieces(path, source);
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        })
        .then(this, [this, path = destination->path](std::exception_ptr error) {
            endWorking();
            if (error) {
                m_panels->showError(LibraryStore::errorMessage(error));
                return false;
            }
            m_panels->backupWritten(path);
            return true;
        });
}

} // namespace tobaru
