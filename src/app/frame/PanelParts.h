#pragma once

#include <QString>

class QFileDialog;
class QLabel;
class QWidget;

namespace tobaru
{

// Small pieces shared by the backup panels.
class PanelParts
{
public:
    PanelParts() = delete;

    // A wrapping label that shows its text as plain text.
    static QLabel* plainLabel(const QString& text, QWidget* parent);
    // Puts `widget` below a Qt file dialog's own controls; a native dialog has no room for it,
    // so the caller asks for the Qt one.
    static void addBelow(QFileDialog& dialog, QWidget* widget);
};

} // namespace tobaru
