#include "Confirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace tobaru
{

namespace
{

const char* const actionRole = "confirmsAction";

} // namespace

QMessageBox* Confirmation::open(QWidget* parent, const QString& title, const QString& message, const QString& action,
    std::function<void()> onConfirm)
{
    auto* box = new QMessageBox(parent);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* confirm = box->addButton(action, QMessageBox::DestructiveRole);
    confirm->setProperty(actionRole, true);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, onConfirm = std::move(onConfirm)] {
        const bool confirmed = box->clickedButton() == confirm;
        box->deleteLater();
        if (confirmed && onConfirm) {
            onConfirm();
        }
    });
    box->open();
    return box;
}

QPushButton* Confirmation::actionButton(QMessageBox* box)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->property(actionRole).toBool()) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

} // namespace tobaru
