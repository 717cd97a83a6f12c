#pragma once

#include "frame/ShellContext.h"

#include <QWidget>

#include <memory>

namespace tobaru
{

// The Settings window (Ctrl+,): one window beside the main one, showing the settings view.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsWindow(ShellContext context, QWidget* parent = nullptr);

    // The route of the settings view.
    static std::unique_ptr<QWidget> makeSettingsView(const ShellContext& context);

    // Shows the window, or brings it to the front when it is already open.
    void present();
};

} // namespace tobaru
