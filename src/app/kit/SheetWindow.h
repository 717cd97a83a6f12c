#pragma once

class QDialog;
class QWidget;

namespace tobaru
{

// Makes `dialog` a sheet: modal over its window, as large as its content and no larger or
// smaller, with neither a minimise nor a maximise button. As it opens, the caret starts in its
// first text field (see firstTextField), all of its text chosen so typing replaces it.
// Call once its layout is set. Every sheet and alert of the program goes through here.
void setUpSheetWindow(QDialog& dialog);

// The first field of `window`, in Tab order, that takes typed words or figures: a line edit,
// an amount, a text area or an editable list. Dates, pickers and buttons keep their defaults
// and are a Tab away. Null when the window has none.
QWidget* firstTextField(QWidget* window);

} // namespace tobaru
