#include "SheetWindow.h"

#include "kit/FocusChain.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace tobaru
{

namespace
{

bool takesText(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // A spin box's or list's own line edit stands behind its owner.
        return !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget())
            && !qobject_cast<QComboBox*>(line->parentWidget());
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->isEditable();
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    return false;
}

// Makes the dialog's default button its own, so that Return presses it from any field. A button
// made default before it sat in its dialog is default only until the focus passes over it: a
// button that had the focus gives the dialog back its own default, and the dialog had none.
void settleDefaultButton(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault() && button->window() == &dialog) {
            button->setDefault(false);
            button->setDefault(true);
            return;
        }
    }
}

// Puts the caret in the sheet's first text field as the sheet opens. The window is not active
// yet; the field takes the focus once it is.
class FirstFieldFocus : public QObject
{
public:
    explicit FirstFieldFocus(QDialog& dialog)
        : QObject(&dialog)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            // Only as the sheet opens: shown again after the lock, it keeps the caret where it was.
            watched->removeEventFilter(this);
            settleDefaultButton(*static_cast<QDialog*>(watched));
            if (QWidget* field = firstTextField(static_cast<QWidget*>(watched))) {
                if (auto* line = qobject_cast<QLineEdit*>(field)) {
                    line->selectAll();
                }
                field->setFocus(Qt::TabFocusReason);
            }
        }
        return false;
    }
};

} // namespace

QWidget* firstTextField(QWidget* window)
{
    for (QWidget* widget : FocusChain::walk(window)) {
        if (widget->window() == window && takesText(widget)) {
            return widget;
        }
    }
    return nullptr;
}

void setUpSheetWindow(QDialog& dialog)
{
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (QLayout* layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    new FirstFieldFocus(dialog);
}

} // namespace tobaru
