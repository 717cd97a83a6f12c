#include "BackupActions.h"

#include "kit/WorkPool.h"
#include "store/AutoBackup.h"
#include "store/LibraryCryptoError.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "store/StoreBackups.h"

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

QFuture<void> BackupActions::restore()
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const std::optional<QString> path = m_panels->chooseBackupToRestore();
    if (!path || !m_panels->confirmRestore()) {
        return finished(done);
    }
    // Read only now that the user has confirmed.
    QByteArray data;
    try {
        data = StoreBackups::readBackupFile(*path);
    } catch (...) {
        reportRestoreError(std::current_exception());
        return finished(done);
    }
    try {
        finishRestore(m_store.decodeBackup(data));
    } catch (const LibraryCryptoError& error) {
        if (error.errorCase() != LibraryCryptoError::Case::passwordRequired) {
            reportRestoreError(std::current_exception());
            return finished(done);
        }
        QFuture<void> future = done->future();
        restoreWithPassword(std::move(data), 1, done);
        return future;
    } catch (...) {
        reportRestoreError(std::current_exception());
    }
    return finished(done);
}

void BackupActions::restoreWithPassword(QByteArray data, int attempt, std::shared_ptr<QPromise<void>> done)
{
    const std::optional<QString> password
        = m_panels->askPassword(attempt == 1 ? firstPasswordMessage() : retryPasswordMessage());
    if (!password) {
        done->finish();
        return;
    }
    // The key is derived on the window's work pool, never Qt's global one (which helps paint);
    // the window stays usable meanwhile and says what it is doing. Each attempt decodes the same
    // bytes.
    setBusy(QStringLiteral("Opening the backup…"));
    m_store.decodeBackup(data, *password, *workPool())
        .then(this, [this, data, attempt, done](QFuture<Library> decoded) {
            setBusy(std::nullopt);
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

void BackupActions::setBusy(const std::optional<QString>& message)
{
    if (m_window.showBusy) {
        m_window.showBusy(message);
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

bool BackupActions::backUp()
{
    const std::optional<BackupPanels::BackupDestination> destination = m_panels->chooseBackupDestination(
        AutoBackup::fileName(m_clock.now(), m_clock.calendar()), m_store.canMakeProtectedBackups());
    if (!destination) {
        return false;
    }
    try {
        m_writer->writeOwnerOnlyInPieces(destination->path, m_store.backupSource(destination->passwordProtected));
        m_panels->backupWritten(destination->path);
        return true;
    } catch (...) {
        m_panels->showError(LibraryStore::errorMessage(std::current_exception()));
        return false;
    }
}

} // namespace tobaru
