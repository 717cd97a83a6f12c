#pragma once

#include "frame/ShellContext.h"
#include "settings/SettingsServices.h"

#include <QWidget>

namespace tobaru
{

class SettingsView;

// The Settings window (Ctrl+,): one window beside the main one, showing the settings view over
// the same store, backup controller and app state.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    SettingsWindow(ShellContext context, SettingsServices services, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

    // Shows the window, or brings it to the front when it is already open (back from minimized,
    // too). It opens centred over `over` (the main window), within the screen.
    void present(const QWidget* over = nullptr);

protected:
    // A tab that makes the window taller moves it as far as its frame needs to stay on the screen.
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsView* m_view;
};

} // namespace tobaru
