#pragma once

#include "backup/BackupDesktop.h"
#include "backup/ContinuousClock.h"
#include "store/AutoBackupPolicy.h"
#include "store/BackupJob.h"

#include "money/Clock.h"
#include "money/Instant.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tobaru
{

class LibraryStore;

// The automatic-backup settings and their state for the whole program: whether automatic backups
// run, every how many days, how many stay, whether they are sealed with the library's password,
// when the last one was made, which folder receives them and the last problem. The settings live
// in QSettings; a chosen folder is kept as its absolute path. The hourly loop writes a backup
// when one is due, counting time the computer slept. No operation fails to its caller: every
// failure ends in lastError(), shown by the window under "Backup problem".
//
// Lives on the window's thread. A backup, automatic or backUpNow(), is encoded and written on a
// worker from the library as it was when it was asked for (edits made meanwhile reach the next
// one), while the window goes on; its outcome reaches lastBackup() or lastError() back on this
// thread. Backups are written one after the other, so the pruning of each sees the files of the
// others. Destroying the controller waits for the backups being written, so quitting never cuts
// one off. Each property has a change signal that fires only when the value really changes; the
// settings are written back on every assignment.
//
// While the library holds a password key and backups are to be protected, no automatic backup
// in folder() is left plain: a pass on the same worker seals the plain ones in place, each under
// the key in force when it is written, when the loop starts, when the store comes to hold a key
// (an unlock, a password set), when protection or the folder changes, and after every backup
// written. So it never overlaps a backup or its pruning, and a pass cut off (a kill, a full
// disk) is finished by the next. Backups it can't seal stay whole and are reported in
// sealingProblem(): those it can't read or replace by how many are still unencrypted and why,
// and each it can't open (damaged, of a newer version, 200 MB or more) by name, with what the
// user can do. The alert (lastError()) tells it after every pass that leaves one it couldn't read
// or replace, but a backup it can't open only once, across starts, until it is gone: told once
// the person has answered the alert naming it (clearError()), never by its being raised.
class BackupController : public QObject
{
    Q_OBJECT

public:
    static inline const QString enabledKey = QStringLiteral("autoBackupEnabled");
    static inline const QString intervalDaysKey = QStringLiteral("autoBackupIntervalDays");
    static inline const QString keepKey = QStringLiteral("autoBackupKeep");
    static inline const QString passwordProtectedKey = QStringLiteral("autoBackupPasswordProtected");
    static inline const QString lastDateKey = QStringLiteral("autoBackupLastDate");
    static inline const QString folderKey = QStringLiteral("autoBackupFolderBookmark");
    // The plain backups no sealing pass could open whose alert the person has answered.
    static inline const QString unopenableToldKey = QStringLiteral("autoBackupUnopenableTold");

    static constexpr bool defaultEnabled = true;
    static constexpr int defaultIntervalDays = 1;
    static constexpr int defaultKeep = 10;
    static constexpr bool defaultPasswordProtected = true;

    // How long the loop waits between checks, on the continuous clock.
    static constexpr std::int64_t loopIntervalMilliseconds = 3600LL * 1000;

    struct Dependencies {
        // Both must outlive the controller.
        LibraryStore* store = nullptr;
        QSettings* defaults = nullptr;
        // The current instant and the user's calendar; must outlive the controller.
        const Clock* clock = nullptr;
        // The default data file (LibraryStore::defaultFilePath); the default backup folder is
        // "Backups" beside it, whichever file the store has open.
        QString defaultLibraryFilePath;
        std::unique_ptr<BackupDesktop> desktop;
        // Null: the system's boot-time clock.
        std::unique_ptr<ContinuousClock> continuousClock;
        // How often the loop looks at the continuous clock; a wake from sleep is noticed within
        // this time.
        int loopPollMilliseconds = 60'000;
    };

    // Reads the settings; writes none (the defaults are not stored), runs nothing and starts
    // nothing.
    explicit BackupController(Dependencies dependencies, QObject* parent = nullptr);
    ~BackupController() override;

    QSettings& defaults() const { return *m_defaults; }

    bool enabled() const { return m_enabled; }
    // Stored; when on and the library is open, a due backup is written at once.
    void setEnabled(bool enabled);
    // As stored, unbounded; policy() bounds it.
    int intervalDays() const { return m_intervalDays; }
    // Stored; when backups are on and the library is open, a due backup is written at once.
    void setIntervalDays(int days);
    int keep() const { return m_keep; }
    // Stored; extra backups go with the next backup's pruning.
    void setKeep(int keep);
    bool passwordProtected() const { return m_passwordProtected; }
    void setPasswordProtected(bool passwordProtected);

    // The last backup this controller made, automatic or backUpNow().
    const std::optional<Instant>& lastBackup() const { return m_lastBackup; }
    void setLastBackup(std::optional<Instant> lastBackup);
    // The folder the user chose; none for the default folder. Assigning doesn't store it: the
    // Settings' "Use Default" also removes folderKey from defaults().
    const std::optional<QString>& customFolder() const { return m_customFolder; }
    void setCustomFolder(std::optional<QString> folder);
    // What the last sealing pass left plain in folder() and why ("2 automatic backups are still
    // unencrypted: …"), as lastError() showed it or would have; none once a pass seals them all,
    // or when they are to stay plain (no key, protection off).
    const std::optional<QString>& sealingProblem() const { return m_sealingProblem; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(std::optional<QString> message);
    // The person answered the alert: the backups it named that can't be opened are told.
    void clearError();

    // The settings as the store applies them, bounded to 1...365 days and 1...500 kept.
    AutoBackupPolicy policy() const;
    // The chosen folder, else "Backups" beside the default data file.
    QString folder() const;
    // When the next automatic backup is expected, for display: none when backups are off, now
    // when none was made, else the stored interval in calendar days after the last one.
    std::optional<Instant> nextBackup() const;

    // Starts the hourly loop (checking at once); later calls do nothing. A check writes a backup
    // only while backups are on, the library is open and one is due. What writes cut off in a
    // chosen folder left there is removed first, on the worker.
    void start();
    bool isStarted() const { return m_started; }
    // One automatic-backup step in folder(): a due backup is started on the worker. Nothing new
    // starts while a backup is being written.
    void runIfDue();
    // runIfDue() while backups are on and the library is open.
    void checkIfDue();
    // A backup, automatic or backUpNow(), is being written; backingUpChanged() when that changes.
    bool isBackingUp() const { return !m_running.empty(); }
    // Returns once no backup is being written and no sealing pass is waiting or running, each
    // outcome recorded and told.
    void waitForBackup();
    // Starts a backup of the library as it is now into folder(), whatever the schedule says,
    // pruned to keep(); it is written after a backup already being written. `done` hears back on
    // this thread whether it was written (the outcome is recorded by then); at once when it
    // cannot start (the library isn't open, no key to seal it with).
    void backUpNow(std::function<void(bool written)> done = {});
    // The folder panel, over `over` (the window it was asked from); a chosen folder receives the
    // next backups.
    void chooseFolder(QWidget* over = nullptr);
    // Shows the newest backup (or the folder, while it holds none) in the file manager; the
    // default folder is created first when missing.
    void revealFolder();

signals:
    void enabledChanged();
    void intervalDaysChanged();
    void keepChanged();
    void passwordProtectedChanged();
    void lastBackupChanged();
    void customFolderChanged();
    void lastErrorChanged();
    void backingUpChanged();
    void sealingProblemChanged();

private:
    std::optional<QString> resolveFolder();
    bool libraryIsOpen() const;
    void loopTick();
    // Runs `operation` on folder(); a failure becomes "Backup failed: …" and false.
    bool withFolder(const std::function<void(const QString& folder)>& operation);
    void reportFailure(const std::exception_ptr& error);
    void recordBackup(Instant at);
    struct Running;
    // Writes `job` and prunes to `keep` on the worker, after the backups already started there.
    void startBackup(BackupJob job, int keep, std::function<void(bool written)> done);
    // Records the outcome of `running` and tells its caller, when it is still being written.
    void finishBackup(const std::shared_ptr<Running>& running);
    struct SealingPass;
    // Starts a pass over folder()'s plain automatic backups on the worker, when a key is held and
    // protection is on; while one waits or runs, another follows it.
    void sealPlainBackups();
    // Records the outcome of `pass`, when it is still the current one.
    void finishSealing(const std::shared_ptr<SealingPass>& pass);
    // Lets the current pass stop before its next backup, and none follow it: the backups are to
    // stay as they are.
    void stopSealing();
    // Records `problem`; shows it in lastError() when `raise`, else only where the last one is
    // still shown there.
    void setSealingProblem(std::optional<QString> problem, bool raise);
    // Whether a pass that left `unopenable` (the backups it can't open), and others when
    // `othersLeft`, has something to tell the user; forgets, as told, those no longer there.
    bool tellsSomethingNew(const QStringList& unopenable, bool othersLeft);

    LibraryStore* m_store;
    QSettings* m_defaults;
    const Clock* m_clock;
    QString m_defaultFolder;
    std::unique_ptr<BackupDesktop> m_desktop;
    std::unique_ptr<ContinuousClock> m_continuousClock;

    bool m_enabled;
    int m_intervalDays;
    int m_keep;
    bool m_passwordProtected;
    std::optional<Instant> m_lastBackup;
    std::optional<QString> m_customFolder;
    std::optional<QString> m_lastError;

    bool m_started = false;
    std::int64_t m_lastCheck = 0;
    QTimer m_loop;

    // The backups started on the worker and not yet finished here, in the order they run.
    std::deque<std::shared_ptr<Running>> m_running;
    // The sealing pass waiting or running on the worker; whether another is to follow it.
    std::shared_ptr<SealingPass> m_sealing;
    bool m_sealAgain = false;
    std::optional<QString> m_sealingProblem;
    // The backups m_sealingProblem names as ones no pass can open.
    QStringList m_unopenable;
    // One thread; declared last, so it is waited for before anything else goes.
    std::unique_ptr<QThreadPool> m_worker;
};

} // namespace tobaru
