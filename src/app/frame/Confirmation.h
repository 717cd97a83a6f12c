#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace tobaru
{

class Alert;

// A question before a step that deletes, replaces or sets aside the user's data: a window-modal
// alert with one action button and Cancel, which is the default. The action runs only from its
// button; any other way of closing the alert does nothing.
class Confirmation
{
public:
    Confirmation() = delete;

    // Opens the alert over `parent`'s window and returns at once; the alert deletes itself when
    // closed.
    static Alert* open(QWidget* parent, const QString& title, const QString& message, const QString& action,
        std::function<void()> onConfirm);
    // The alert's action button.
    static QPushButton* actionButton(Alert* box);
};

} // namespace tobaru
