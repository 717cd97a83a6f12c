#include "SettingsWindow.h"

#include "settings/SettingsView.h"

#include <QVBoxLayout>

namespace tobaru
{

SettingsWindow::SettingsWindow(ShellContext context, SettingsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_view(new SettingsView(context, std::move(services)))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SettingsWindow::present()
{
    show();
    raise();
    activateWindow();
}

} // namespace tobaru
