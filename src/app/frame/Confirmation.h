#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QPushButton;
class QWidget;

namespace tobaru
{

// A question before a step that replaces or sets aside the user's data: a window-modal box with
// one action button and Cancel, which is the default. The action runs only from its button;
// any other way of closing the box does nothing.
class Confirmation
{
public:
    Confirmation() = delete;

    // Opens the box over `parent`'s window and returns at once; the box deletes itself when
    // closed.
    static QMessageBox* open(QWidget* parent, const QString& title, const QString& message, const QString& action,
        std::function<void()> onConfirm);
    // The box's action button.
    static QPushButton* actionButton(QMessageBox* box);
};

} // namespace tobaru
