/*
 * Builds the Security tab from a password section and a screen-lock section and keeps both in step
 * with the store, app state and preferences. Every relevant signal only marks the tab stale, and
 * refresh rereads all state to set visibility, checks and enablement. User actions never set
 * widgets directly: the toggles hand off to a sheet, the forget task or the lock switch, and the
 * next refresh shows what actually changed. present keeps at most one password sheet open.
 */
#include "SecuritySettings.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "gate/ChangePasswordSheet.h"
#include "gate/PasswordTask.h"
#include "gate/RememberPasswordSheet.h"
#include "gate/SetPasswordSheet.h"
#include "kit/Color.h"
#include "kit/NoteLabel.h"
#include "settings/ScreenLockGuard.h"
#include "settings/ScreenLockSwitch.h"
#include "settings/SecuritySettingsRules.h"
#include "settings/SettingsSection.h"
#include "store/LibraryStore.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tobaru
{

SecuritySettings::SecuritySettings(ShellContext context, ScreenLockGuard* guard, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_lockSwitch(new ScreenLockSwitch(context.preferences, guard, this))
    , m_forget(new PasswordTask(this))
    , m_passwordSection(new SettingsSection(QStringLiteral("Data File Password")))
    , m_lockSection(new SettingsSection)
    , m_encryption(new NoteLabel)
    , m_setPassword(new QPushButton(QStringLiteral("Set Password…")))
    , m_remember(new QCheckBox(QStringLiteral("Remember Password in keyring")))
    , m_changePassword(new QPushButton(QStringLiteral("Change or Remove Password…")))
    , m_error(new NoteLabel)
    , m_screenLock(new QCheckBox(SecuritySettingsRules::screenLockTitle()))
    , m_lockExplanation(new NoteLabel)
    , m_guard(guard)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);

    m_passwordSection->addRow(QStringLiteral("Encryption"), m_encryption);
    m_passwordSection->addWidget(m_setPassword);
    m_passwordSection->addWidget(m_remember);
    m_passwordSection->addWidget(m_changePassword);
    m_passwordSection->addWidget(m_error);
    layout->addWidget(m_passwordSection);

    m_lockSection->addWidget(m_screenLock);
    m_lockSection->addWidget(m_lockExplanation);
    m_lockSection->setFooter(SecuritySettingsRules::screenLockFooter());
    layout->addWidget(m_lockSection);
    layout->addStretch(1);

    connect(m_setPassword, &QPushButton::clicked, this, [this] {
        // With no backup controller the sheet is told that automatic backups are not password
        // protected.
        const bool sealsAutomaticBackups = m_context.backups && m_context.backups->passwordProtected();
        present(new SetPasswordSheet(m_context.store, sealsAutomaticBackups, this));
    });
    connect(m_changePassword, &QPushButton::clicked, this, [this] {
        auto* sheet = new ChangePasswordSheet(m_context.store, this);
        if (m_guard) {
            // The screen lock has its say before the password that may be its only way out goes.
            sheet->setRemovalCheck([guard = m_guard, sheet] {
                return guard ? guard->authorizeRemovingPassword(sheet) : QtFuture::makeReadyFuture(true);
            });
        }
        present(sheet);
    });
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) {
        // The toggle shows what the keyring holds, never a wish: the sheet or the store moves it.
        markStale();
        // refresh blocks this signal while syncing, so only a user's click opens the sheet or
        // starts forgetting.
        if (on) {
            present(new RememberPasswordSheet(m_context.store, this));
        } else {
            forgetPassword();
        }
    });
    connect(m_forget, &PasswordTask::failed, this,
        [this](const QString& message) { m_error->setNote(message, {}, Color::red()); });
    connect(m_screenLock, &QCheckBox::toggled, this, [this](bool on) {
        // The next refresh resets the check from the switch, so a refused or pending request
        // leaves the toggle as the preference holds it.
        markStale();
        m_lockSwitch->request(on);
    });
    connect(m_lockSwitch, &ScreenLockSwitch::changed, this, &SecuritySettings::markStale);

    // Five sources of change are routed through refreshOn; the markStale that follows covers the
    // state at construction.
    refreshOn(m_context.store, &LibraryStore::accessStateChanged);
    refreshOn(m_context.appState, &AppState::isUnlockedChanged);
    refreshOn(m_context.preferences, &Preferences::changed);
    refreshOn(m_context.store, &LibraryStore::usesPasswordChanged);
    refreshOn(m_context.store, &LibraryStore::isPasswordSavedChanged);
    markStale();
}

void SecuritySettings::present(QDialog* sheet)
{
    if (m_sheet) {
        // One sheet at a time; a second is dropped.
        sheet->deleteLater();
        return;
    }
    // Delete-on-close clears m_sheet's QPointer when the sheet closes, which lets the next sheet
    // open.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

void SecuritySettings::forgetPassword()
{
    // Nothing stops a second turn-off from starting while the first runs; the task refuses it
    // quietly instead, and the toggle keeps showing the keyring.
    m_forget->start([this] { return m_context.store->setRemembersPassword(false, std::nullopt); });
}

void SecuritySettings::refresh()
{
    const LibraryStore& store = *m_context.store;
    // A file still locked behind the gate is encrypted, though its key isn't held yet.
    const bool usesPassword = store.usesPassword() || store.accessState().is(LibraryStore::AccessState::Case::locked);
    const bool open = SecuritySettingsRules::isPasswordSectionEnabled(store);
    const SecuritySettingsRules::Encryption encryption = SecuritySettingsRules::encryption(usesPassword, open);
    m_encryption->setNote(encryption.text, encryption.symbol, encryption.color);
    // Only one of the two is offered: setting a password, or changing and remembering the one in
    // use.
    m_setPassword->setVisible(!usesPassword);
    m_remember->setVisible(usesPassword);
    m_changePassword->setVisible(usesPassword);
    // The last turn-off failure shows only with the password form.
    m_error->setVisible(usesPassword && !m_error->text().isEmpty());
    {
        // Blocking keeps this sync from firing toggled, which would open a sheet or forget the
        // password.
        const QSignalBlocker blocker(m_remember);
        m_remember->setChecked(store.isPasswordSaved());
    }
    m_passwordSection->setFooter(SecuritySettingsRules::passwordFooter(usesPassword, store.isPasswordSaved()));
    // While the window is locked nobody may change how the data file is protected.
    const bool windowLocked = m_context.preferences->requireAuthentication() && !m_context.appState->isUnlocked();
    // Example: a remembered-password file with the lock on and the window not yet unlocked keeps
    // the section disabled, though the library is open.
    m_passwordSection->setEnabled(open && !windowLocked);

    {
        const QSignalBlocker blocker(m_screenLock);
        // Blocked for the same reason, so the sync sends no new request to the switch.
        m_screenLock->setChecked(m_lockSwitch->isOn());
    }
    m_screenLock->setEnabled(m_lockSwitch->isEnabled());
    const std::optional<QString> explanation = m_lockSwitch->explanation();
    // The explanation shows only while the lock is off, since a lock already on can still be
    // turned off.
    if (explanation && !m_lockSwitch->isOn()) {
        m_lockExplanation->setNote(*explanation, QStringLiteral("info.circle"));
    } else {
        m_lockExplanation->clear();
    }
}

} // namespace tobaru
