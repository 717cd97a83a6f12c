#include "SettingsView.h"

#include "kit/Icons.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/SecuritySettings.h"

#include <QStyle>
#include <QTabBar>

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
    addTab(m_general, Icons::icon(QStringLiteral("gearshape")), QStringLiteral("General"));
    addTab(m_security, Icons::icon(QStringLiteral("lock")), QStringLiteral("Security"));
    addTab(m_backups, Icons::icon(QStringLiteral("clock.arrow.circlepath")), QStringLiteral("Backups"));
    addTab(m_data, Icons::icon(QStringLiteral("externaldrive")), QStringLiteral("Data"));
    connect(this, &QTabWidget::currentChanged, this, &SettingsView::fitToCurrentTab);
    fitToCurrentTab();
}

QSize SettingsView::withTabBar(QSize page) const
{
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
