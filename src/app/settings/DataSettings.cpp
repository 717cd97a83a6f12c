/*
 * Builds the Data tab and routes its buttons. The file, backup, restore and import buttons call
 * optional callbacks from SettingsServices and do nothing when a callback is unset. The two
 * start-over buttons first open a confirmation and then run StartOver. refresh disables the whole
 * tab unless the library is open, and shows the file path or "In memory". m_confirmation and
 * m_startingOver together stop a second start over from being asked for or begun while one is
 * pending.
 */
#include "DataSettings.h"

#include "frame/Confirmation.h"
#include "kit/Color.h"
#include "settings/PathLabel.h"
#include "settings/SettingsSection.h"
#include "store/LibraryStore.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Calls a service only if one was provided; invoking an empty std::function would throw
// std::bad_function_call.
void call(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

} // namespace

DataSettings::DataSettings(ShellContext context, SettingsServices services, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_location(new PathLabel)
    , m_showFile(new QPushButton(QStringLiteral("Show in File Manager")))
    , m_backUp(new QPushButton(QStringLiteral("Back Up…")))
    , m_restore(new QPushButton(QStringLiteral("Restore…")))
    , m_import(new QPushButton(QStringLiteral("Import Quicken Data File…")))
    , m_loadSample(new QPushButton(QStringLiteral("Load Sample Data…")))
    , m_erase(new QPushButton(QStringLiteral("Erase All Data…")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);

    auto* file = new SettingsSection(QStringLiteral("Data File"));
    file->addRow(QStringLiteral("Location"), m_location);
    file->addButtons({m_showFile, m_backUp, m_restore});
    layout->addWidget(file);

    auto* quicken = new SettingsSection(QStringLiteral("Move from Quicken"));
    quicken->addWidget(m_import);
    quicken->setFooter(QStringLiteral(
        "Brings in accounts, categories, transactions (with splits and transfers) and investments from a Quicken "
        "Essentials (.quickendata) or Quicken for Mac (.quicken) file. The Quicken file isn’t changed. Remove its "
        "password in Quicken first."));
    layout->addWidget(quicken);

    auto* startOver = new SettingsSection(QStringLiteral("Start Over"));
    Color::setDestructive(*m_erase);
    startOver->addButtons({m_loadSample, m_erase});
    layout->addWidget(startOver);
    layout->addStretch(1);

    connect(m_showFile, &QPushButton::clicked, this, [this] {
        // A library kept only in memory has no path, so the button then does nothing.
        const std::optional<QString>& path = m_context.store->filePath();
        if (path && m_services.showInFileManager) {
            m_services.showInFileManager(*path);
        }
    });
    connect(m_backUp, &QPushButton::clicked, this, [this] { call(m_services.backUp); });
    connect(m_restore, &QPushButton::clicked, this, [this] { call(m_services.restore); });
    connect(m_import, &QPushButton::clicked, this, [this] { call(m_services.importQuickenData); });
    connect(m_loadSample, &QPushButton::clicked, this, [this] { askToStartOver(ResetKind::sample); });
    connect(m_erase, &QPushButton::clicked, this, [this] { askToStartOver(ResetKind::erase); });

    refreshOn(m_context.store, &LibraryStore::accessStateChanged);
    markStale();
}

void DataSettings::refresh()
{
    setEnabled(m_context.store->accessState().is(LibraryStore::AccessState::Case::open));
    m_location->setPath(m_context.store->filePath().value_or(QStringLiteral("In memory")));
}

void DataSettings::askToStartOver(ResetKind kind)
{
    // A second click while the question is open, or while a start over's backup is still being
    // written, is ignored.
    if (m_confirmation || m_startingOver) {
        return;
    }
    // Remembered so confirmReset can report the kind while the question is open.
    m_confirmReset = kind;
    m_confirmation = Confirmation::open(this, StartOver::confirmationTitle(kind), StartOver::confirmationMessage(),
        StartOver::actionTitle(kind), [this, kind] {
            // Once, while its backup is written: the buttons wait for the outcome. A start over
            // that can't start (other work holds the busy panel) has said why in the window's
            // alert, and the buttons are back at once.
            setStartingOver(true);
            // The completion may run after this tab is gone; QPointer lets it check that before
            // touching the buttons.
            QPointer<DataSettings> self(this);
            // The completion's bool is ignored: success and failure both give the buttons back.
            const bool started = StartOver::run(
                kind, *m_context.store, *m_context.backups, *m_context.appState, *m_context.clock, [self](bool) {
                    if (self) {
                        self->setStartingOver(false);
                    }
                });
            if (!started) {
                setStartingOver(false);
            }
        });
}

void DataSettings::setStartingOver(bool startingOver)
{
    // Only the two start-over buttons are locked; backup, restore and import stay usable
    // meanwhile.
    m_startingOver = startingOver;
    m_loadSample->setEnabled(!startingOver);
    m_erase->setEnabled(!startingOver);
}

} // namespace tobaru
