#pragma once

#include "backup/BackupPanels.h"
#include "store/FileWriter.h"

#include "model/Library.h"
#include "money/Clock.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tobaru
{

class AppState;
class LibraryStore;

// The manual backup and the restore from a backup, as the File menu and the Settings window run
// them: panels, confirmation, up to five password prompts for a backup sealed under another
// password, and the messages. A restore replaces the library as one undoable step; a failed one
// leaves the library, its undo history and the window as they were.
class BackupActions : public QObject
{
    Q_OBJECT

public:
    static inline const QString restoreActionName = QStringLiteral("Restore Backup");
    static constexpr int maxPasswordAttempts = 5;

    // Where a restore's outcome shows in the window: its general alert (titled "Tobaru") and its
    // selection.
    struct Window {
        std::function<void(const QString& message)> showAlert;
        std::function<void()> showDashboard;
        // Holds the busy panel while a backup is read, decoded or written; while the panel is up
        // for other work no backup or restore starts, and its alert says so. Must outlive the
        // actions.
        AppState* appState = nullptr;
    };

    // `store` and `clock` must outlive the actions. A null writer: OwnerOnlyFileWriter.
    BackupActions(LibraryStore& store, std::unique_ptr<BackupPanels> panels, const Clock& clock, Window window,
        std::shared_ptr<const FileWriter> writer = nullptr, QObject* parent = nullptr);
    ~BackupActions() override;

    // Picks a backup, confirms, reads and decodes it (asking for its password when it needs one)
    // and makes it the library. The future finishes when the action has ended, whatever the
    // outcome. Everything but the panels and the final swap of the library runs on the window's
    // work pool, so the window stays usable throughout. Its panels belong to `window`, the one it
    // was asked from; null: the window the panels were made for.
    QFuture<void> restore(QWidget* window = nullptr);
    // Saves a manual backup where the user picks, under a name the automatic backups' pruning
    // never removes, sealed under the library's password when the user leaves that checked. The
    // file is written on the work pool; the future answers whether a backup was written. Its
    // panels belong to `window`, as restore()'s do.
    QFuture<bool> backUp(QWidget* window = nullptr);
    // A restore or a backup is under way; another one asked for meanwhile does nothing but say so.
    bool isWorking() const { return m_working.has_value(); }

    static QString firstPasswordMessage();
    static QString retryPasswordMessage();

private:
    void restoreWithPassword(QByteArray data, int attempt, std::shared_ptr<QPromise<void>> done);
    void finishRestore(Library library);
    // A value made on the work pool, or what making it threw.
    template <typename T> struct Outcome {
        T value;
        std::exception_ptr error;
    };
    // Puts `message` on the busy panel; false, the alert saying why, while it is up for other work.
    bool setWorking(const QString& message);
    void endWorking();
    void reportRestoreError(const std::exception_ptr& error);

    LibraryStore& m_store;
    std::unique_ptr<BackupPanels> m_panels;
    const Clock& m_clock;
    Window m_window;
    std::shared_ptr<const FileWriter> m_writer;
    // The busy panel's text while a backup or restore holds it.
    std::optional<QString> m_working;
};

} // namespace tobaru
