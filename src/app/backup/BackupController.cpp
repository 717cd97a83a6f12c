#include "BackupController.h"

#include "backup/BootTimeClock.h"
#include "store/AutoBackup.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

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

// What a pass left plain: each backup it can't open, named with what the person can do about it,
// then how many others are still plain for a cause a later pass may get past, and the first cause.
QString whyUnopenable(StoreBackups::Unopenable::Cause cause)
{
    switch (cause) {
    case StoreBackups::Unopenable::Cause::newerVersion:
        return QStringLiteral("was made by a newer version of Tobaru");
    case StoreBackups::Unopenable::Cause::tooLarge:
        return QStringLiteral("is larger than ") + StoreBackups::maxBackupSizeText();
    case StoreBackups::Unopenable::Cause::damaged:
        break;
    }
    return QStringLiteral("is damaged");
}

QString unsealedText(const StoreBackups::Sealing& outcome)
{
    QStringList parts;
    if (const qsizetype count = outcome.unopenable.size(); count > 0) {
        QStringList named;
        for (const StoreBackups::Unopenable& backup : outcome.unopenable) {
            named.append(QStringLiteral("“%1” %2").arg(QFileInfo(backup.path).fileName(), whyUnopenable(backup.cause)));
        }
        parts.append(count == 1
                ? QStringLiteral("1 automatic backup is still unencrypted, as Tobaru can’t open it: %1. Move it to "
                                 "another folder or delete it; until then it stays unencrypted.")
                      .arg(named.constFirst())
                : QStringLiteral("%1 automatic backups are still unencrypted, as Tobaru can’t open them: %2. Move "
                                 "each to another folder or delete it; until then they stay unencrypted.")
                      .arg(count)
                      .arg(named.join(QStringLiteral("; "))));
    }
    if (outcome.unsealed > 0) {
        const QString other = parts.isEmpty() ? QString() : QStringLiteral("other ");
        const QString count = outcome.unsealed == 1
            ? QStringLiteral("1 %1automatic backup is still unencrypted").arg(other)
            : QStringLiteral("%1 %2automatic backups are still unencrypted").arg(outcome.unsealed).arg(other);
        parts.append(count + QStringLiteral(": ") + LibraryStore::errorMessage(outcome.failure)
            + QStringLiteral(" Tobaru will try again after the next backup."));
    }
    return parts.join(u' ');
}

// The paths of the backups in `outcome` that can't be opened.
QStringList unopenablePaths(const StoreBackups::Sealing& outcome)
{
    QStringList paths;
    for (const StoreBackups::Unopenable& backup : outcome.unopenable) {
        paths.append(backup.path);
    }
    return paths;
}

} // namespace

// A backup on the worker: the instant it is named for, and once written, whether it failed. The
// worker sets `error` before it posts the finish, and before waitForDone() returns; the rest is
// touched on the window's thread only.
struct BackupController::Running {
    Instant at;
    std::function<void(bool written)> done;
    std::exception_ptr error;
};

// A sealing pass on the worker. The worker sets `outcome` before it posts the finish, and before
// waitForDone() returns; `stop` may be set from this thread at any time.
struct BackupController::SealingPass {
    std::atomic<bool> stop = false;
    StoreBackups::Sealing outcome;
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
    m_loop.setInterval(dependencies.loopPollMilliseconds);
    connect(&m_loop, &QTimer::timeout, this, &BackupController::loopTick);
    // An unlock or a password set: the key the plain backups are sealed under. A password
    // removed: the backups stay as they are.
    connect(m_store, &LibraryStore::usesPasswordChanged, this, [this] {
        if (m_store->usesPassword()) {
            sealPlainBackups();
        } else {
            stopSealing();
        }
    });
    m_worker = std::make_unique<QThreadPool>();
    m_worker->setMaxThreadCount(1);
}

BackupController::~BackupController()
{
    // A backup being written is finished rather than cut off; its outcome has no one to tell. A
    // sealing pass stops at its next backup: each is sealed whole or not at all, and the next
    // start finishes the rest.
    if (m_sealing) {
        m_sealing->stop = true;
    }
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
    if (passwordProtected) {
        sealPlainBackups();
    } else {
        stopSealing();
    }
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
        emit customFolderChanged();
        sealPlainBackups();
    }
}

void BackupController::setLastError(std::optional<QString> message)
{
    if (assign(m_lastError, std::move(message))) {
        emit lastErrorChanged();
    }
}

void BackupController::clearError()
{
    if (m_lastError && m_lastError == m_sealingProblem && !m_unopenable.isEmpty()) {
        m_defaults->setValue(unopenableToldKey, m_unopenable);
    }
    setLastError(std::nullopt);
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
    // A write killed midway leaves its temporary file, of a plain library a plain copy. The store
    // clears the default folder as it starts; a chosen one, maybe a slow drive, on the worker.
    if (m_customFolder) {
        m_worker->start([folder = *m_customFolder] { StoreBackups::removeLeftovers(folder); });
    }
    // What an earlier run left plain (cut off, or a folder it couldn't write) is sealed first.
    sealPlainBackups();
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
    // A backup written ends a failure to write one. What a sealing pass left plain is still
    // there, and its alert stays until answered: the pass that follows says what is left.
    if (m_lastError != m_sealingProblem) {
        setLastError(std::nullopt);
    }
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
        // A backup taken plain before a password was set lands after the passes that key
        // started, and a pass that failed is tried again: a pass follows every backup.
        sealPlainBackups();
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
    // A caller told of its outcome may start another backup, and every backup a sealing pass:
    // they are waited for too.
    while (!m_running.empty() || m_sealing) {
        m_worker->waitForDone();
        if (!m_running.empty()) {
            finishBackup(std::shared_ptr<Running>(m_running.front()));
        } else {
            finishSealing(std::shared_ptr<SealingPass>(m_sealing));
        }
    }
}

// --- Sealing plain backups -----------------------------------------------------------------

void BackupController::sealPlainBackups()
{
    if (!m_passwordProtected) {
        return;
    }
    if (m_sealing) {
        // The pass waiting or running may have listed the folder already.
        m_sealAgain = true;
        return;
    }
    LibraryStore::BackupSealing seal = m_store->plainBackupSealing(folder());
    if (!seal) {
        return;
    }
    auto pass = std::make_shared<SealingPass>();
    m_sealing = pass;
    m_worker->start([this, pass, seal = std::move(seal)] {
        pass->outcome = seal([&pass] { return pass->stop.load(); });
        // Dropped with the controller, which waits for this thread before it goes.
        QMetaObject::invokeMethod(
            this, [this, pass] { finishSealing(pass); }, Qt::QueuedConnection);
    });
}

void BackupController::stopSealing()
{
    m_sealAgain = false;
    if (m_sealing) {
        m_sealing->stop = true;
    }
    setSealingProblem(std::nullopt, false);
}

void BackupController::setSealingProblem(std::optional<QString> problem, bool raise)
{
    if (problem && raise) {
        // Also when the alert for the last one was closed.
        setLastError(problem);
    } else if (m_sealingProblem && m_lastError == m_sealingProblem) {
        // Still shown: what it says follows what is left, or it goes.
        setLastError(problem);
    }
    if (assign(m_sealingProblem, std::move(problem))) {
        emit sealingProblemChanged();
    }
}

bool BackupController::tellsSomethingNew(const QStringList& unopenable, bool othersLeft)
{
    // A backup that couldn't be read or replaced is tried again after every backup, and told
    // each time it still fails. One that can't be opened stays so until the person moves it:
    // told once, here and at later starts, and again only beside one not told before. Told means
    // answered: an alert that went unseen, or is still up when the program ends, tells nothing.
    // Only those still there are remembered.
    const QStringList told = m_defaults->value(unopenableToldKey).toStringList();
    QStringList stillTold;
    bool news = othersLeft;
    for (const QString& path : unopenable) {
        if (told.contains(path)) {
            stillTold.append(path);
        } else {
            news = true;
        }
    }
    if (stillTold.isEmpty()) {
        m_defaults->remove(unopenableToldKey);
    } else if (stillTold != told) {
        m_defaults->setValue(unopenableToldKey, stillTold);
    }
    return news;
}

void BackupController::finishSealing(const std::shared_ptr<SealingPass>& pass)
{
    if (pass != m_sealing) {
        return;
    }
    m_sealing.reset();
    const StoreBackups::Sealing& outcome = pass->outcome;
    // A pass stopped early counted only the backups it looked at.
    if (!outcome.stopped) {
        const bool leftPlain = outcome.unsealed > 0 || !outcome.unopenable.isEmpty();
        const QStringList unopenable = unopenablePaths(outcome);
        const bool news = tellsSomethingNew(unopenable, outcome.unsealed > 0);
        m_unopenable = unopenable;
        setSealingProblem(leftPlain ? std::optional(unsealedText(outcome)) : std::nullopt, news);
    }
    if (std::exchange(m_sealAgain, false)) {
        sealPlainBackups();
    }
}

void BackupController::chooseFolder(QWidget* over)
{
    const std::optional<QString> chosen = m_desktop->chooseFolder({
        QStringLiteral("Choose a Backup Folder"),
        QStringLiteral("Tobaru will save automatic backups here, such as on an external drive. Only files named "
                       "“Tobaru Backup …” are ever removed."),
        QStringLiteral("Use Folder"),
        over,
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
