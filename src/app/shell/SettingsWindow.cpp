/*
 * Builds the Settings window: a top-level widget whose layout holds a tab view with one
 * placeholder page per section, and present() shows it or brings it to the front.
 */
#include "SettingsWindow.h"

#include "frame/PlaceholderScreen.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tobaru
{

std::unique_ptr<QWidget> SettingsWindow::makeSettingsView(const ShellContext& context)
{
    Q_UNUSED(context);
    auto tabs = std::make_unique<QTabWidget>();
    // Each page pairs a title with a symbol name, and the title serves as both the page heading
    // and the tab label.
    const struct {
        const char* title;
        const char* symbol;
    } pages[] = {{"General", "gearshape"}, {"Security", "lock.shield"}, {"Backups", "clock.arrow.circlepath"},
        {"Data", "externaldrive"}};
    for (const auto& page : pages) {
        const QString title = QString::fromLatin1(page.title);
        tabs->addTab(new PlaceholderScreen(title, QString::fromLatin1(page.symbol),
                         QStringLiteral("These settings are not available in this version yet.")),
            title);
    }
    return tabs;
}

SettingsWindow::SettingsWindow(ShellContext context, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    // The layout reparents the released view to this window, which then owns it.
    layout->addWidget(makeSettingsView(context).release());
    resize(560, 420);
}

void SettingsWindow::present()
{
    show();
    raise();
    activateWindow();
}

} // namespace tobaru
