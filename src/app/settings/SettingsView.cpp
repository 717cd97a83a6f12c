/*
 * Builds the Settings tab widget: four pages, three of them wrapped in holders that swap the page
 * for a locked note while authentication is required and the window is not unlocked. The lock
 * check runs once at construction, again on each unlock change, and on every preference change.
 * Size hints come from the current page plus the tab bar and frame at a fixed width, so switching
 * tabs asks the layout for a new height.
 */
#include "SettingsView.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "kit/Icons.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/SecuritySettings.h"

#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace tobaru
{

SettingsView::SettingsView(ShellContext context, SettingsServices services, QWidget* parent)
    : QTabWidget(parent)
    , m_general(new GeneralSettings(context.store))
    , m_security(new SecuritySettings(context, services.screenLock))
    , m_backups(new BackupSettings(context.store, context.backups, context.clock))
    , m_data(new DataSettings(context, services))
{
    setObjectName(QStringLiteral("settingsView"));
    setFixedWidth(viewWidth);
    setDocumentMode(true);
    // The tabs that show or change the library sit in holders that, while the main window is
    // locked, hide them behind a note and are switched off, whatever each tab decides for itself.
    const auto held = [this](QWidget* tab) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // The tab must go in before the note: followLock reaches them as layout items 0 and 1.
        layout->addWidget(tab);
        auto* note = new QLabel(QStringLiteral("Tobaru is locked. Unlock it to see these settings."));
        note->setObjectName(QStringLiteral("lockedNote"));
        note->setAlignment(Qt::AlignCenter);
        note->setMinimumHeight(120);
        note->hide();
        layout->addWidget(note);
        // Only holders are listed, so followLock touches General, Backups and Data but never
        // Security.
        m_lockedWithWindow.append(holder);
        return holder;
    };
    addTab(held(m_general), Icons::icon(QStringLiteral("gearshape")), QStringLiteral("General"));
    // Security goes in bare, so the lock never hides or disables it.
    addTab(m_security, Icons::icon(QStringLiteral("lock")), QStringLiteral("Security"));
    addTab(held(m_backups), Icons::icon(QStringLiteral("clock.arrow.circlepath")), QStringLiteral("Backups"));
    addTab(held(m_data), Icons::icon(QStringLiteral("externaldrive")), QStringLiteral("Data"));
    const auto followLock = [this, context] {
        // With requireAuthentication off this is always false, whatever isUnlocked says.
        const bool locked = context.preferences->requireAuthentication() && !context.appState->isUnlocked();
        for (QWidget* holder : std::as_const(m_lockedWithWindow)) {
            holder->setEnabled(!locked);
            auto* layout = static_cast<QVBoxLayout*>(holder->layout());
            layout->itemAt(0)->widget()->setVisible(!locked);
            layout->itemAt(1)->widget()->setVisible(locked);
        }
        // The note and the tab differ in height, so the size hint changes and the layout must ask
        // again.
        updateGeometry();
    };
    connect(context.appState, &AppState::isUnlockedChanged, this, followLock);
    connect(context.preferences, &Preferences::changed, this, followLock);
    // Run once now so the first show already matches the lock state.
    followLock();
    connect(this, &QTabWidget::currentChanged, this, &SettingsView::fitToCurrentTab);
    fitToCurrentTab();
}

void SettingsView::showTab(QWidget* tab)
{
    for (int i = 0; i < count(); ++i) {
        // A wrapped tab is a child of its holder, so widget(i) is the holder; isAncestorOf still
        // finds it.
        if (widget(i) == tab || widget(i)->isAncestorOf(tab)) {
            setCurrentIndex(i);
            return;
        }
    }
}

QSize SettingsView::withTabBar(QSize page) const
{
    // The tab bar and a frame on each side are added to the page's height, e.g. bar 28, page 300,
    // frame 1 gives 520 by 330.
    return {viewWidth,
        tabBar()->sizeHint().height() + page.height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth)};
}

QSize SettingsView::sizeHint() const
{
    return withTabBar(currentWidget() ? currentWidget()->sizeHint() : QSize());
}

QSize SettingsView::minimumSizeHint() const
{
    return withTabBar(currentWidget() ? currentWidget()->minimumSizeHint() : QSize());
}

void SettingsView::fitToCurrentTab()
{
    // Only the tab shown counts toward the height; the window then shrinks or grows to it.
    updateGeometry();
}

} // namespace tobaru
