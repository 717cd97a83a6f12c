/*
 * Builds the goal sheet's form over a GoalDraft and keeps that draft in step with every field as
 * it is edited. The constructor makes the draft from the store's library and the clock, fills each
 * widget from it, and connects each widget's signal to write back into the draft and then re-check
 * whether Save may be pressed. Save and Delete each copy the draft and hand the store a single
 * mutation, named by the draft's actionName() for saving or "Delete Goal" for removing. Both
 * amount fields are committed before the save copy is taken.
 */
#include "GoalEditor.h"

#include "kit/AmountField.h"
#include "kit/ChoiceKeys.h"
#include "kit/DateField.h"
#include "kit/FormColumns.h"
#include "kit/Icons.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tobaru
{

namespace
{

// Save always starts disabled; the constructor's final refreshCanSave() sets its real state. Only
// an existing goal gets a Delete button, and for a new one onDelete is simply dropped.
SheetScaffold::Options options(bool isNew, std::function<void()> onSave, std::function<void()> onDelete)
{
    SheetScaffold::Options options;
    options.title = isNew ? QStringLiteral("New Savings Goal") : QStringLiteral("Edit Goal");
    options.primaryTitle = QStringLiteral("Save");
    options.canSave = false;
    options.width = 480;
    if (!isNew) {
        options.destructiveTitle = QStringLiteral("Delete Goal");
        options.onDestructive = std::move(onDelete);
    }
    options.onSave = std::move(onSave);
    return options;
}

} // namespace

// The title and Delete button depend on goalID alone, while GoalDraft falls back to new-goal
// defaults for an id that names no goal. Such a goal therefore opens with the default fields but
// keeps "Edit Goal" and Delete.
GoalEditor::GoalEditor(std::optional<QUuid> goalID, ShellContext context, QWidget* parent)
    : SheetScaffold(options(
                        !goalID, [this] { save(); }, [this] { remove(); }),
        new QWidget, parent)
    , m_context(context)
    , m_draft(goalID, context.store->library(), context.clock->now(), context.clock->calendar())
    , m_name(new QLineEdit)
    , m_icons(new QButtonGroup(this))
    , m_target(new AmountField(QStringLiteral("Target Amount")))
    , m_saved(new AmountField(QStringLiteral("Saved So Far")))
    , m_hasDate(new QCheckBox(QStringLiteral("Target Date")))
    , m_date(new DateField(context.clock->calendar()))
{
    // form starts null and every addRow below uses it, so FormColumns::section must point it at
    // the new section's layout.
    QFormLayout* form = nullptr;
    FormColumns::body(content())->addWidget(FormColumns::section(form));

    m_name->setPlaceholderText(QStringLiteral("e.g. Emergency Fund"));
    m_name->setText(m_draft.goal.name);
    form->addRow(QStringLiteral("Name"), m_name);
    // Each keystroke writes the name untrimmed, so canSave judges the text exactly as typed.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.goal.name = text;
        refreshCanSave();
    });

    auto* iconRow = new QHBoxLayout;
    iconRow->setSpacing(2);
    for (const QString& symbol : GoalDraft::symbolNames()) {
        auto* button = new QToolButton;
        button->setIcon(Icons::icon(symbol));
        button->setToolTip(symbol);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // Only the button matching the draft's symbol starts checked; with no match, none is. The
        // group is exclusive, so checking one unchecks another and emits toggled(false), which is
        // ignored so that only the newly chosen symbol is written.
        button->setChecked(symbol == m_draft.goal.symbolName);
        m_icons->addButton(button);
        iconRow->addWidget(button);
        connect(button, &QToolButton::toggled, this, [this, symbol](bool on) {
            if (on) {
                m_draft.goal.symbolName = symbol;
            }
        });
    }
    iconRow->addStretch(1);
    form->addRow(QStringLiteral("Icon"), iconRow);
    ChoiceKeys::of(m_icons);

    // One loop serves both fields; the test field == m_target picks which goal member each field
    // reads from and writes to.
    for (AmountField* field : {m_target, m_saved}) {
        field->setValue(field == m_target ? m_draft.goal.target : m_draft.goal.saved);
        form->addRow(field->title(), field);
        connect(field, &AmountField::valueEdited, this, [this, field](const Decimal& value) {
            (field == m_target ? m_draft.goal.target : m_draft.goal.saved) = value;
            refreshCanSave();
        });
        // Re-checking on raw text as well lets unreadable text disable Save even when the field
        // emits no value.
        connect(field, &QLineEdit::textEdited, this, &GoalEditor::refreshCanSave);
    }

    m_hasDate->setChecked(m_draft.hasDate);
    form->addRow(QString(), m_hasDate);
    m_date->setValue(m_draft.date);
    QWidget* dateRow = m_date->withProblemBelow();
    form->addRow(QStringLiteral("Date"), dateRow);
    // Turning the date off only hides the row; the draft keeps its date, so turning it back on
    // restores it.
    form->setRowVisible(dateRow, m_draft.hasDate);
    connect(m_hasDate, &QCheckBox::toggled, this, [this, form, dateRow](bool on) {
        m_draft.hasDate = on;
        form->setRowVisible(dateRow, on);
        refreshCanSave();
    });
    // The day changes; the time of day stored with the date stays.
    connect(m_date, &DateField::valueEdited, this, [this](Instant date) { m_draft.date = date; });
    // The unreadable flag feeds GoalDraft::canSave, which counts it only while the goal has a
    // date.
    connect(m_date, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableDate = unreadable;
        refreshCanSave();
    });
    refreshCanSave();
}

void GoalEditor::refreshCanSave()
{
    // The draft does not track unreadable amount text, so each amount field is asked for it here.
    setCanSave(m_draft.canSave() && !m_target->hasUnreadableText() && !m_saved->hasUnreadableText());
}

void GoalEditor::save()
{
    // The fields are committed before the copy, so the copy comes after anything committing emits.
    m_target->commit();
    m_saved->commit();
    // The mutation works on this copy, not on m_draft.
    const GoalDraft draft = m_draft;
    m_context.store->mutate(draft.actionName(), [&draft](Library& library) { draft.apply(library); });
}

void GoalEditor::remove()
{
    const GoalDraft draft = m_draft;
    // Deletion goes by the goal id the draft was made with.
    m_context.store->mutate(QStringLiteral("Delete Goal"), [&draft](Library& library) { draft.remove(library); });
}

} // namespace tobaru
