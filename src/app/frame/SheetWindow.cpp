/*
 * Makes a dialog a window-modal sheet with only a title and a close button, and fixes its size to
 * its layout's size hint when it has a layout.
 */
#include "SheetWindow.h"

#include <QDialog>
#include <QLayout>

namespace tobaru
{

void setUpSheetWindow(QDialog& dialog)
{
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (QLayout* layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
}

} // namespace tobaru
