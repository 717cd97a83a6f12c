/*
 * Builds a warning Alert with a destructive action button, marked by a dynamic property, and a
 * default Cancel button. open returns without blocking, and the result is handled when the alert
 * finishes.
 */
#include "Confirmation.h"

#include "kit/Alert.h"

#include <QPushButton>

namespace tobaru
{

namespace
{

const char* const actionRole = "confirmsAction";

} // namespace

Alert* Confirmation::open(QWidget* parent, const QString& title, const QString& message, const QString& action,
    std::function<void()> onConfirm)
{
    auto* box = new Alert(Alert::Icon::warning, title, message, parent);
    QPushButton* confirm = box->addButton(action, Alert::Role::destructive);
    // actionButton later finds the button by this property, without keeping a pointer to it.
    confirm->setProperty(actionRole, true);
    box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), Alert::Role::cancel));
    QObject::connect(box, &QDialog::finished, box, [box, confirm, onConfirm = std::move(onConfirm)] {
        // Any close where the action button wasn't the clicked one leaves confirmed false, so
        // onConfirm doesn't run.
        const bool confirmed = box->clickedButton() == confirm;
        // deleteLater waits until control returns to the event loop, so the box still exists while
        // onConfirm runs.
        box->deleteLater();
        if (confirmed && onConfirm) {
            onConfirm();
        }
    });
    box->open();
    return box;
}

QPushButton* Confirmation::actionButton(Alert* box)
{
    for (QPushButton* button : box->buttons()) {
        if (button->property(actionRole).toBool()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace tobaru
