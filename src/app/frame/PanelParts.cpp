/*
 * Builds small widgets shared by the backup panels: a wrapping plain-text label, and a way to put
 * a widget under a file dialog's own controls.
 */
#include "PanelParts.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace tobaru
{

QLabel* PanelParts::plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void PanelParts::addBelow(QFileDialog& dialog, QWidget* widget)
{
    // Set before the layout is read, because only the Qt dialog has a layout to add to.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(widget, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(widget);
    }
}

} // namespace tobaru
