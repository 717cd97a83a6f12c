#include "SheetBinding.h"

#include "frame/AppState.h"
#include "frame/SheetScaffold.h"
#include "kit/AmountField.h"
#include "kit/Color.h"
#include "kit/ProblemLabel.h"
#include "kit/Typography.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace tobaru
{

void bindAmountField(AmountField* field, const Formatting& formatting, QObject* receiver,
    std::function<void(const Decimal&)> take, std::function<void(bool)> unreadable, std::function<void()> changed)
{
    field->setFormatting(formatting);
    // Whether the user has typed in the field since its value was last taken: a field the
    // focus only passes through (Tab, Return, a click elsewhere) gives nothing, so a sheet
    // records only what was typed.
    auto typedSinceTaken = std::make_shared<bool>(false);
    QObject::connect(field, &QLineEdit::textEdited, receiver,
        [field, formatting, take, changed, typedSinceTaken](const QString& text) {
            *typedSinceTaken = true;
            // The field has already judged the text; a readable one is taken at once.
            if (!field->hasUnreadableText()) {
                if (const std::optional<Decimal> typed = formatting.parseAmount(text)) {
                    take(*typed);
                }
            }
            changed();
        });
    QObject::connect(field, &QLineEdit::editingFinished, receiver, [field, take, changed, typedSinceTaken] {
        // Emptied text shows the last value again; that is what the draft keeps.
        if (*typedSinceTaken && !field->hasUnreadableText()) {
            *typedSinceTaken = false;
            take(field->value());
        }
        changed();
    });
    QObject::connect(field, &AmountField::unreadableChanged, receiver, [unreadable, changed](bool on) {
        unreadable(on);
        changed();
    });
}

void showRule(ProblemLabel* label, const std::optional<QString>& problem)
{
    label->setProblem(problem.value_or(QString()));
}

SheetScaffold* frameEditor(QWidget* host, const QString& title, const std::optional<QString>& destructiveTitle,
    std::function<void()> onSave, std::function<void()> onDestructive, QWidget* form)
{
    SheetScaffold::Options options;
    options.title = title;
    options.primaryTitle = QStringLiteral("Save");
    options.canSave = false;
    options.width = 480;
    options.destructiveTitle = destructiveTitle;
    if (destructiveTitle) {
        options.onDestructive = std::move(onDestructive);
    }
    options.onSave = std::move(onSave);
    auto* scaffold = new SheetScaffold(std::move(options), form);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    return scaffold;
}

void closeMissingSheet(QWidget* sheet, AppState* appState, const QString& message)
{
    QTimer::singleShot(0, sheet, [sheet, appState = QPointer<AppState>(appState), message] {
        dismissSheet(sheet);
        if (appState) {
            appState->setAlertMessage(message);
        }
    });
}

void alertAfterSheetCloses(AppState* appState, const QString& message)
{
    if (!appState) {
        return;
    }
    QTimer::singleShot(0, appState, [appState, message] { appState->setAlertMessage(message); });
}

} // namespace tobaru
