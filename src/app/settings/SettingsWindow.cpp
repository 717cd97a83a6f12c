#include "SettingsWindow.h"

#include "settings/SettingsView.h"

#include <QKeySequence>
#include <QShortcut>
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
    // Closes as a panel does: Esc, or Close Window.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void SettingsWindow::present()
{
    show();
    raise();
    activateWindow();
}

} // namespace tobaru
