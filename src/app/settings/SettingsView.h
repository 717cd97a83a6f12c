#pragma once

#include "frame/ShellContext.h"
#include "settings/SettingsServices.h"

#include <QList>
#include <QTabWidget>

namespace tobaru
{

class BackupSettings;
class DataSettings;
class GeneralSettings;
class SecuritySettings;

// The Settings window's content: the General, Security, Backups and Data tabs over the
// program's one store, backup controller and app state. 520 pixels wide; its height follows
// the tab shown.
class SettingsView : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int viewWidth = 520;

    SettingsView(ShellContext context, SettingsServices services, QWidget* parent = nullptr);

    // Brings a tab to the front (a tab may sit in a holder of its own).
    void showTab(QWidget* tab);

    GeneralSettings* general() const { return m_general; }
    SecuritySettings* security() const { return m_security; }
    BackupSettings* backups() const { return m_backups; }
    DataSettings* data() const { return m_data; }

    // The shown tab's size, not the largest tab's.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fitToCurrentTab();
    QSize withTabBar(QSize page) const;

    QList<QWidget*> m_lockedWithWindow;
    GeneralSettings* m_general;
    SecuritySettings* m_security;
    BackupSettings* m_backups;
    DataSettings* m_data;
};

} // namespace tobaru
