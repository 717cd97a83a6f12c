#include "BackupController.h"

#include "backup/BootTimeClock.h"
#include "store/AutoBackup.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tobaru
{

namespace
{

template <typename T> bool assign(T& field, T value)
{
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

bool readBool(const QSettings& settings, const QString& key, bool fallback)
{
    const QVariant value = settings.value(key);
    return value.isValid() ? value.toBool() : fallback;
}

int readInt(const QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok ? value : fallback;
}

// Seconds since 1970 as a double; absent, not above 0 or beyond any calendar: none.
std::optional<Instant> readInstant(const QSettings& settings, const QString& key)
{
    bool ok = false;
    const double seconds = settings.value(key).toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || !(seconds > 0)
        || seconds >= static_cast<double>(Instant::distantFuture().seconds())) {
        return std::nullopt;
    }
    return Instant::fromMicroseconds(std::llround(seconds * 1e6));
}

} // namespace

// A backup on the worker: the instant it is named for, and once written, whether it failed. The
// worker sets `error` before it posts the finish, and before waitForDone() returns; the rest is
// touched on the window's thread only.
struct BackupController::Running {
    Instant at;
    QString folder;
    // The library had a password key when the backup was taken.
    bool keyHeld = false;
    std::function<void(bool written)> done;
    std::exception_ptr error;
};

BackupController::BackupController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_store(dependencies.store)
    , m_defaults(dependencies.defaults)
    , m_clock(dependencies.clock)
    , m_defaultFolder(
          QDir(QFileInfo(dependencies.defaultLibraryFilePath).absolutePath()).filePath(StoreBackups::backupsFolderName))
    , m_desktop(std::move(dependencies.desktop))
    , m_continuousClock(
          dependencies.continuousClock ? std::move(dependencies.continuousClock) : std::make_unique<BootTimeClock>())
    , m_enabled(readBool(*m_defaults, enabledKey, defaultEnabled))
    , m_intervalDays(readInt(*m_defaults, intervalDaysKey, defaultIntervalDays))
    , m_keep(readInt(*m_defaults, keepKey, defaultKeep))
    , m_passwordProtected(readBool(*m_defaults, passwordProtectedKey, defaultPasswordProtected))
    , m_lastBackup(readInstant(*m_defaults, lastDateKey))
{
    Q_ASSERT(m_store && m_defaults && m_clock && m_desktop);
    m_customFolder = resolveFolder();
    // Setting a password seals the plain backups of this folder.
    m_store->setAutoBackupFolder(folder());
    m_loop.setInterval(dependencies.loopPollMilliseconds);
    connect(&m_loop, &QTimer::timeout, this, &BackupController::loopTick);
    m_worker = std::make_unique<QThreadPool>();
    m_worker->setMaxThreadCount(1);
}

BackupController::~BackupController()
{
    // A backup being written is finished rather than cut off; its outcome has no one to tell.
    m_worker->waitForDone();
}

std::optional<QString> BackupController::resolveFolder()
{
    const QVariant stored = m_defaults->value(folderKey);
    if (!stored.isValid()) {
        return std::nullopt;
    }
    const QString path = stored.toString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        // The setting stays, so the message returns at each start until a folder is chosen again.
        m_lastError = QStringLiteral("The backup folder is no longer available, so backups go to the default folder. "
                                     "Choose a folder again in Settings ▸ Backups.");
        return std::nullopt;
    }
    return QDir::cleanPath(path);
}

// --- Settings --------------------------------------------------------------------------------

void BackupController::setEnabled(bool enabled)
{
    if (assign(m_enabled, enabled)) {
        emit enabledChanged();
    }
    m_defaults->setValue(enabledKey, enabled);
    checkIfDue();
}

void BackupController::setIntervalDays(int days)
{
    if (assign(m_intervalDays, days)) {
        emit intervalDaysChanged();
    }
    m_defaults->setValue(intervalDaysKey, days);
    checkIfDue();
}

void BackupController::setKeep(int keep)
{
    if (assign(m_keep, keep)) {
        emit keepChanged();
    }
    m_defaults->setValue(keepKey, keep);
}

void BackupController::setPasswordProtected(bool passwordProtected)
{
    if (assign(m_passwordProtected, passwordProtected)) {
        emit passwordProtectedChanged();
    }
    m_defaults->setValue(passwordProtectedKey, passwordProtected);
}

void BackupController::setLastBackup(std::optional<Instant> lastBackup)
{
    if (assign(m_lastBackup, lastBackup)) {
        emit lastBackupChanged();
    }
}

void BackupController::setCustomFolder(std::optional<QString> folder)
{
    if (assign(m_customFolder, std::move(folder))) {
        m_store->setAutoBackupFolder(this->folder());
        emit customFolderChanged();
    }
}

void BackupController::setLastError(std::optional<QString> message)
{
    if (assign(m_lastError, std::move(message))) {
        emit lastErrorChanged();
    }
}

AutoBackupPolicy BackupController::policy() const
{
    return AutoBackupPolicy(m_enabled, m_intervalDays, m_keep, m_passwordProtected);
}

QString BackupController::folder() const
{
    return m_customFolder.value_or(m_defaultFolder);
}

std::optional<Instant> BackupController::nextBackup() const
{
    if (!m_enabled) {
        return std::nullopt;
    }
    if (!m_lastBackup) {
        return m_clock->now();
    }
    return m_clock->calendar().addingDays(*m_lastBackup, m_intervalDays);
}

// --- Backing up ----------------------------------------------------------------------------

bool BackupController::libraryIsOpen() const
{
    return m_store->accessState().is(LibraryStore::AccessState::Case::open);
}

void BackupController::checkIfDue()
{
    if (m_enabled && libraryIsOpen()) {
        runIfDue();
    }
}

void BackupController::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_lastCheck = m_continuousClock->milliseconds();
    m_loop.start();
    checkIfDue();
}

void BackupController::loopTick()
{
    // The timer stops while the computer sleeps; the continuous clock doesn't, so a wake after
    // days is noticed at the next tick.
    const std::int64_t now = m_continuousClock->milliseconds();
    if (now - m_lastCheck < loopIntervalMilliseconds) {
        return;
    }
    m_lastCheck = now;
    checkIfDue();
}

bool BackupController::withFolder(const std::function<void(const QString& folder)>& operation)
{
    try {
        operation(folder());
        return true;
    } catch (...) {
        reportFailure(std::current_exception());
        return false;
    }
}

void BackupController::reportFailure(const std::exception_ptr& error)
{
    setLastError(QStringLiteral("Backup failed: ") + LibraryStore::errorMessage(error));
}

void BackupController::recordBackup(Instant at)
{
    setLastBackup(at);
    setLastError(std::nullopt);
    m_defaults->setValue(lastDateKey, static_cast<double>(at.microseconds()) / 1e6);
}

void BackupController::runIfDue()
{
    if (isBackingUp()) {
        return;
    }
    std::optional<BackupJob> job;
    const AutoBackupPolicy rules = policy();
    withFolder([&](const QString& folder) {
        job = m_store->dueAutoBackup(rules, folder, m_lastBackup, m_clock->now(), !m_customFolder);
    });
    if (job) {
        startBackup(std::move(*job), rules.keep, {});
    }
}

void BackupController::backUpNow(std::function<void(bool written)> done)
{
    std::optional<BackupJob> job;
    withFolder([&](const QString& folder) {
        const bool protect = m_passwordProtected && m_store->usesPassword();
        job = m_store->backupJob(folder, protect, m_clock->now(), !m_customFolder);
    });
    if (!job) {
        if (done) {
            done(false);
        }
        return;
    }
    // Unbounded, as stored: the automatic backups' bound is theirs alone.
    startBackup(std::move(*job), m_keep, std::move(done));
}

void BackupController::startBackup(BackupJob job, int keep, std::function<void(bool written)> done)
{
    auto running = std::make_shared<Running>();
    running->at = job.at;
    running->folder = job.folder;
    running->keyHeld = m_store->canMakeProtectedBackups();
    running->done = std::move(done);
    const bool wasIdle = m_running.empty();
    m_running.push_back(running);
    // One thread: a backup asked for while another is written follows it, and its pruning sees
    // that file.
    m_worker->start([this, running, job = std::move(job), keep] {
        try {
            job.writeAndPrune(keep);
        } catch (...) {
            running->error = std::current_exception();
        }
        // Dropped with the controller, which waits for this thread before it goes.
        QMetaObject::invokeMethod(
            this, [this, running] { finishBackup(running); }, Qt::QueuedConnection);
    });
    if (wasIdle) {
        emit backingUpChanged();
    }
}

void BackupController::finishBackup(const std::shared_ptr<Running>& running)
{
    const auto found = std::find(m_running.begin(), m_running.end(), running);
    if (found == m_running.end()) {
        return;
    }
    m_running.erase(found);
    const bool written = !running->error;
    if (written) {
        // The time recorded is the one the file is named for.
        recordBackup(running->at);
        // A password set while the backup was written sealed the folder's plain backups before
        // this one was in place: it is sealed now, next in line on the worker.
        if (!running->keyHeld) {
            if (std::function<void()> seal = m_store->plainBackupSealing(running->folder)) {
                m_worker->start(std::move(seal));
            }
        }
    } else {
        reportFailure(running->error);
    }
    if (m_running.empty()) {
        emit backingUpChanged();
    }
    if (running->done) {
        running->done(written);
    }
}

void BackupController::waitForBackup()
{
    // A caller told of its outcome may start another backup: it is waited for too.
    while (!m_running.empty()) {
        m_worker->waitForDone();
        finishBackup(std::shared_ptr<Running>(m_running.front()));
    }
    // And the sealing that may have followed the last.
    m_worker->waitForDone();
}

void BackupController::chooseFolder()
{
    const std::optional<QString> chosen = m_desktop->chooseFolder({
        QStringLiteral("Choose a Backup Folder"),
        QStringLiteral("Tobaru will save automatic backups here, such as on an external drive. Only files named "
                       "“Tobaru Backup …” are ever removed."),
        QStringLiteral("Use Folder"),
    });
    if (!chosen) {
        return;
    }
    const QFileInfo info(*chosen);
    if (!info.isAbsolute() || !info.isDir()) {
        setLastError(QStringLiteral("Tobaru can’t keep access to that folder: “%1” isn’t a folder.").arg(*chosen));
        return;
    }
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    m_defaults->setValue(folderKey, path);
    setCustomFolder(path);
    setLastError(std::nullopt);
}

void BackupController::revealFolder()
{
    const QString shown = folder();
    if (m_customFolder && !QFileInfo(shown).isDir()) {
        // A chosen folder that is gone may be a drive that isn't connected: never made here.
        setLastError(QStringLiteral("Backup failed: The folder “%1” isn’t available.").arg(shown));
        return;
    }
    withFolder([this](const QString& folder) {
        OwnerOnlyFileWriter::makeOwnerOnlyFolders(folder, folder);
        const QStringList backups = AutoBackup::backups(folder, m_clock->calendar());
        m_desktop->showInFileManager(backups.isEmpty() ? folder : backups.constFirst());
    });
}

} // namespace tobaru
