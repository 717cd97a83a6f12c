/*
 * Builds the Backups tab and keeps it in step with the backup controller and the library store.
 * The constructor lays out three sections: automatic settings, location and status. It wires each
 * control either to one controller setter or to a BackupSettingsRules action. It also hands every
 * controller and store change signal to refreshOn. refresh reads the controller's current values
 * back into the controls under signal blockers, so showing a value does not send it back to the
 * controller. All wording, dates and the protection note come from BackupSettingsRules; this file
 * only places them and sets what is enabled or visible.
 */
#include "BackupSettings.h"

#include "backup/BackupController.h"
#include "kit/Color.h"
#include "kit/Formatting.h"
#include "kit/NoteLabel.h"
#include "money/Clock.h"
#include "settings/BackupSettingsRules.h"
#include "settings/PathLabel.h"
#include "settings/SettingsSection.h"
#include "settings/WordedSpinBox.h"
#include "store/LibraryStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tobaru
{

BackupSettings::BackupSettings(LibraryStore* store, BackupController* backups, const Clock* clock, QWidget* parent)
    : Screen(parent)
    , m_store(store)
    , m_backups(backups)
    , m_clock(clock)
    , m_automatic(new SettingsSection)
    , m_location(new SettingsSection(QStringLiteral("Location")))
    , m_status(new SettingsSection(QStringLiteral("Status")))
    , m_enabled(new QCheckBox(QStringLiteral("Back Up Automatically")))
    , m_interval(new WordedSpinBox(&BackupSettingsRules::intervalText, BackupSettingsRules::minIntervalDays,
          BackupSettingsRules::maxIntervalDays))
    , m_keep(
          new WordedSpinBox(&BackupSettingsRules::keepText, BackupSettingsRules::minKeep, BackupSettingsRules::maxKeep))
    , m_protection(new QComboBox)
    , m_note(new NoteLabel)
    , m_folder(new PathLabel)
    , m_chooseFolder(new QPushButton(QStringLiteral("Choose Folder…")))
    , m_useDefault(new QPushButton(QStringLiteral("Use Default")))
    , m_showFolder(new QPushButton(QStringLiteral("Show in File Manager")))
    , m_lastBackup(SettingsSection::valueLabel())
    , m_nextBackup(SettingsSection::valueLabel())
    , m_backUpNow(new QPushButton(QStringLiteral("Back Up Now")))
    , m_unsealed(new NoteLabel)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);

    m_automatic->addWidget(m_enabled);
    m_automatic->addRow(QStringLiteral("Every"), m_interval);
    m_automatic->addRow(QStringLiteral("Keep"), m_keep);
    // Each item's data is the bool later passed to setPasswordProtected, and refresh selects index
    // 0 for protected and 1 for unprotected, so this item order must match that mapping.
    m_protection->addItem(QStringLiteral("Password-Protected"), true);
    m_protection->addItem(QStringLiteral("Unprotected"), false);
    m_automatic->addRow(QStringLiteral("Protection"), m_protection);
    m_automatic->addWidget(m_note);
    m_automatic->setFooter(BackupSettingsRules::automaticFooter());
    layout->addWidget(m_automatic);

    m_location->addRow(QStringLiteral("Folder"), m_folder);
    m_location->addButtons({m_chooseFolder, m_useDefault, m_showFolder});
    layout->addWidget(m_location);

    m_status->addRow(QStringLiteral("Last Backup"), m_lastBackup);
    m_status->addRow(QStringLiteral("Next Backup"), m_nextBackup);
    m_status->addWidget(m_unsealed);
    m_status->addWidget(m_backUpNow);
    layout->addWidget(m_status);
    layout->addStretch(1);

    // Controls only write to the controller; the value they then display comes back through the
    // controller's change signals below and refresh, not from these handlers.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { m_backups->setEnabled(on); });
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int days) { m_backups->setIntervalDays(days); });
    connect(m_keep, &QSpinBox::valueChanged, this, [this](int keep) { m_backups->setKeep(keep); });
    // activated fires only on a choice made by the user, unlike currentIndexChanged, so
    // setCurrentIndex in refresh does not reach this handler.
    connect(m_protection, &QComboBox::activated, this,
        [this](int index) { m_backups->setPasswordProtected(m_protection->itemData(index).toBool()); });
    connect(m_chooseFolder, &QPushButton::clicked, this, [this] { m_backups->chooseFolder(window()); });
    connect(m_useDefault, &QPushButton::clicked, this, [this] { BackupSettingsRules::useDefaultFolder(*m_backups); });
    connect(m_showFolder, &QPushButton::clicked, this, [this] { m_backups->revealFolder(); });
    // The open check is repeated inside backUpNow, so a click that lands before refresh has
    // disabled the button still does nothing on a closed library.
    connect(m_backUpNow, &QPushButton::clicked, this, [this] { BackupSettingsRules::backUpNow(*m_backups, *m_store); });

    // Every controller and store change that affects what the tab shows is listed here; markStale
    // at the end marks the tab stale from the start, before any of these signals has fired.
    refreshOn(m_backups, &BackupController::enabledChanged);
    refreshOn(m_backups, &BackupController::intervalDaysChanged);
    refreshOn(m_backups, &BackupController::keepChanged);
    refreshOn(m_backups, &BackupController::passwordProtectedChanged);
    refreshOn(m_backups, &BackupController::lastBackupChanged);
    refreshOn(m_backups, &BackupController::customFolderChanged);
    refreshOn(m_backups, &BackupController::backingUpChanged);
    refreshOn(m_backups, &BackupController::sealingProblemChanged);
    // The store's access state drives the enabled sections, and its password use drives the
    // protection note, so both need refreshes too.
    refreshOn(m_store, &LibraryStore::accessStateChanged);
    refreshOn(m_store, &LibraryStore::usesPasswordChanged);
    markStale();
}

bool BackupSettings::isNextBackupShown() const
{
    // isHidden reads the label's own hidden flag, unlike isVisible, so the answer holds even while
    // the tab itself is not on screen.
    return !m_nextBackup->isHidden();
}

void BackupSettings::showEvent(QShowEvent* event)
{
    // "Next Backup" reads against the clock: a tab shown again may have passed that time.
    markStale();
    Screen::showEvent(event);
}

void BackupSettings::refresh()
{
    // Only the automatic section and Back Up Now depend on the library being open; the location
    // section stays usable when it is closed.
    const bool open = BackupSettingsRules::isOpen(*m_store);
    m_automatic->setEnabled(open);
    // Off while a backup is written; the outcome shows in "Last Backup" or the window's alert.
    m_backUpNow->setEnabled(open && !m_backups->isBackingUp());
    {
        // Showing a stored value is not an assignment: nothing is written back.
        const QSignalBlocker enabledBlocker(m_enabled);
        const QSignalBlocker intervalBlocker(m_interval);
        const QSignalBlocker keepBlocker(m_keep);
        const QSignalBlocker protectionBlocker(m_protection);
        m_enabled->setChecked(m_backups->enabled());
        m_interval->setValue(m_backups->intervalDays());
        m_keep->setValue(m_backups->keep());
        m_protection->setCurrentIndex(m_backups->passwordProtected() ? 0 : 1);
    }
    // Example: protection chosen and the file uses a password gives Note::none, so the note gets
    // empty text and no symbol; protection chosen with no password gives noPassword and its info
    // symbol.
    const BackupSettingsRules::Note note = BackupSettingsRules::note(m_backups->passwordProtected(),
        // A file still locked behind the gate is encrypted, though its key isn't held yet.
        m_store->usesPassword() || m_store->accessState().is(LibraryStore::AccessState::Case::locked));
    // Only the unprotected note is tinted orange; the other notes pass a default-constructed
    // QColor.
    m_note->setNote(BackupSettingsRules::noteText(note), BackupSettingsRules::noteSymbol(note),
        note == BackupSettingsRules::Note::unprotected ? Color::orange() : QColor());

    m_folder->setPath(BackupSettingsRules::folderText(m_backups->customFolder()));
    // Use Default is offered only while a custom folder is set, since otherwise there is nothing
    // to reset.
    m_useDefault->setVisible(m_backups->customFolder().has_value());

    const Formatting formatting;
    const Calendar calendar = m_clock->calendar();
    m_lastBackup->setText(BackupSettingsRules::lastBackupText(m_backups->lastBackup(), formatting, calendar));
    // Example: a next backup already past gives "When Tobaru next checks"; no next backup gives
    // nullopt, which empties the label and hides its whole row.
    const std::optional<QString> next
        = BackupSettingsRules::nextBackupText(m_backups->nextBackup(), m_clock->now(), formatting, calendar);
    m_nextBackup->setText(next.value_or(QString()));
    m_status->setRowVisible(m_nextBackup, next.has_value());
    // With its cause, as the alert gives it: the alert may have been closed.
    if (const std::optional<QString>& problem = m_backups->sealingProblem()) {
        m_unsealed->setNote(*problem, QStringLiteral("exclamationmark.triangle.fill"), Color::orange());
    } else {
        m_unsealed->clear();
    }
}

} // namespace tobaru
