#pragma once

class QDialog;

namespace tobaru
{

// Makes `dialog` a sheet: modal over its window, as large as its content and no larger or
// smaller, with neither a minimise nor a maximise button. Call once its layout is set.
void setUpSheetWindow(QDialog& dialog);

} // namespace tobaru
