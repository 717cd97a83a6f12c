#pragma once

#include "kit/Formatting.h"
#include "money/Decimal.h"

#include <optional>

#include <QString>

#include <functional>

class QLabel;
class QObject;
class QWidget;

namespace tobaru
{

class AmountField;
class AppState;
class ProblemLabel;
class SheetScaffold;

// Binds a number field to a draft value. Typed text is taken as it is typed, so Save follows
// what the field shows, and the field's value once editing ends (emptied text brings the last
// value back); a field left without typing in it gives nothing. `unreadable` hears, also while the form is being
// filled, whether the text reads as a number; `changed` runs after every user edit.
void bindAmountField(AmountField* field, const Formatting& formatting, QObject* receiver,
    std::function<void(const Decimal&)> take, std::function<void(bool)> unreadable, std::function<void()> changed);

// A red note under a field for the draft's problem with its value; the field's own note says
// when its text is not a number. Hidden while there is nothing to say.
void showRule(ProblemLabel* label, const std::optional<QString>& problem);

// Frames an editor's form in `host`, filling it: "Save" as the primary action (off until the
// editor allows it), 480 wide, and the destructive action only when it has a title.
SheetScaffold* frameEditor(QWidget* host, const QString& title, const std::optional<QString>& destructiveTitle,
    std::function<void()> onSave, std::function<void()> onDestructive, QWidget* form);

// Closes a sheet opened for a security or an entry the library no longer has, once it is on
// screen, and says so in the window's alert (after the sheet is gone, so the alert outlives it).
void closeMissingSheet(QWidget* sheet, AppState* appState, const QString& message);
// Shows the message in the window's alert once the sheet that is closing now has gone.
void alertAfterSheetCloses(AppState* appState, const QString& message);

} // namespace tobaru
