/*
 * Builds the reminder editing sheet: a form widget that mirrors a ReminderDraft, wrapped in a
 * scaffold with Save and, for an existing reminder, Delete. The constructor lays out two form
 * sections, first what the reminder is and then how it repeats, and fills every widget from the
 * draft through showDraft. Only after that does it connect each widget's edit signal to write
 * straight into the matching draft field and emit edited. The scaffold listens to edited and asks
 * the draft again whether it can be saved. Saving commits any half-typed amount or date before the
 * draft is handed to the store.
 */
#include "ScheduledEditor.h"

#include "frame/SheetScaffold.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/CategoryPicker.h"
#include "kit/ChoiceKeys.h"
#include "kit/DateField.h"
#include "kit/FormColumns.h"
#include "kit/Formatting.h"
#include "kit/SegmentButton.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Adds one section frame to the column and returns the form layout that FormColumns::section hands
// back through its argument.
QFormLayout* section(QVBoxLayout* column)
{
    QFormLayout* form = nullptr;
    column->addWidget(FormColumns::section(form));
    return form;
}

} // namespace

// Title and the first canSave state come from the freshly made draft. The Save and Delete
// callbacks capture a QPointer rather than the raw editor, so a callback that arrives after the
// editor is destroyed does nothing.
std::unique_ptr<SheetScaffold> ScheduledEditor::sheet(std::optional<QUuid> scheduledID, const ShellContext& context)
{
    auto* editor = new ScheduledEditor(scheduledID, context);
    const QPointer<ScheduledEditor> form(editor);
    SheetScaffold::Options options;
    options.title = editor->draft().title();
    options.primaryTitle = QStringLiteral("Save");
    options.canSave = editor->draft().canSave();
    options.width = 480;
    // Only an existing reminder gets the destructive button; a new one has nothing in the store to
    // delete.
    if (scheduledID) {
        options.destructiveTitle = QStringLiteral("Delete Reminder");
        options.onDestructive = [form] {
            if (form) {
                form->remove();
            }
        };
    }
    options.onSave = [form] {
        if (form) {
            form->save();
        }
    };
    auto scaffold = std::make_unique<SheetScaffold>(std::move(options), editor);
    SheetScaffold* frame = scaffold.get();
    // The scaffold is the connection's context and the editor its sender, so the raw editor
    // captured here lives at least as long as the connection.
    connect(editor, &ScheduledEditor::edited, frame, [frame, editor] { frame->setCanSave(editor->draft().canSave()); });
    return scaffold;
}

// The draft is built from the store's index, the clock's current instant and its calendar before
// any widget exists, because showDraft reads every field from it.
ScheduledEditor::ScheduledEditor(std::optional<QUuid> scheduledID, const ShellContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_draft(
          ReminderDraft::make(scheduledID, *context.store->index(), context.clock->now(), context.clock->calendar()))
{
    setObjectName(QStringLiteral("scheduledEditor"));
    QVBoxLayout* column = FormColumns::body(this);

    m_form = section(column);
    auto* kinds = new QWidget;
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->setSpacing(0);
    // Each segment button's id is its Kind's integer value, so idClicked maps back with a plain
    // cast and showDraft finds a button by casting the Kind.
    m_kindButtons = new QButtonGroup(this);
    for (const Kind kind : allCases<Kind>()) {
        auto* button = new SegmentButton(title(kind));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_kindButtons->addButton(button, static_cast<int>(kind));
        kindRow->addWidget(button);
    }
    m_form->addRow(QStringLiteral("Type"), kinds);
    ChoiceKeys::of(m_kindButtons);
    m_payee = new QLineEdit;
    m_payee->setAccessibleName(QStringLiteral("Payee"));
    m_form->addRow(QStringLiteral("Payee"), m_payee);
    m_amount = new AmountField(QStringLiteral("Amount"));
    m_form->addRow(QStringLiteral("Amount"), m_amount);
    // The account label starts empty; setKind fills both it and the picker's title from the
    // draft's account title for the current kind.
    m_accountLabel = new QLabel;
    m_account = new AccountPicker(QString(), m_context.store);
    m_form->addRow(m_accountLabel, m_account);
    m_category = new CategoryPicker(QStringLiteral("Category"), m_context.store);
    m_form->addRow(QStringLiteral("Category"), m_category);
    m_transfer = new AccountPicker(QStringLiteral("Transfer To"), m_context.store);
    m_form->addRow(QStringLiteral("Transfer To"), m_transfer);

    m_schedule = section(column);
    m_frequency = new QComboBox;
    // Items follow allCases order. The activated handler maps an index back through allCases,
    // while showDraft casts the enum to an index, so that order must match the enum values.
    for (const Frequency frequency : allCases<Frequency>()) {
        m_frequency->addItem(title(frequency));
    }
    m_schedule->addRow(QStringLiteral("Repeats"), m_frequency);
    const Calendar calendar = m_context.clock->calendar();
    m_nextDue = new DateField(calendar);
    m_schedule->addRow(QStringLiteral("Next Due"), m_nextDue->withProblemBelow());
    m_ends = new QCheckBox;
    m_schedule->addRow(QStringLiteral("Ends"), m_ends);
    m_endDate = new DateField(calendar);
    m_endDateRow = m_endDate->withProblemBelow();
    m_schedule->addRow(QStringLiteral("End Date"), m_endDateRow);
    m_autoEnter = new QCheckBox;
    m_schedule->addRow(QStringLiteral("Enter Automatically When Due"), m_autoEnter);
    m_memo = new QLineEdit;
    m_memo->setAccessibleName(QStringLiteral("Memo"));
    m_schedule->addRow(QStringLiteral("Memo"), m_memo);
    // Both forms align their labels; the two account label texts that setKind can show are passed
    // so the label column also fits them, not only the labels present now.
    FormColumns::alignLabels({m_form, m_schedule}, {QStringLiteral("Deposit To"), QStringLiteral("Pay From")});
    column->addStretch(1);

    // Filling comes before any connection, so loading the draft writes nothing back into it. For
    // example, setChecked on the Ends box emits toggled, but nothing is connected yet to hear it.
    showDraft();

    connect(m_kindButtons, &QButtonGroup::idClicked, this, [this](int id) { setKind(static_cast<Kind>(id)); });
    connect(m_payee, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.draft.payee = text;
        emit edited();
    });
    // Save follows the amount as it is typed; the field itself commits when it is left.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) {
        // An amount that cannot be parsed and is not blank leaves the last good amount in the
        // draft; unreadableChanged below is what keeps Save off in that case. Blank text counts as
        // zero.
        if (const std::optional<Decimal> typed = Formatting().parseAmount(text)) {
            m_draft.amount = *typed;
        } else if (text.trimmed().isEmpty()) {
            m_draft.amount = Decimal();
        }
        emit edited();
    });
    connect(m_amount, &AmountField::valueEdited, this, [this](const Decimal& value) {
        m_draft.amount = value;
        emit edited();
    });
    // Text that is no amount keeps Save off rather than saving the amount shown before it.
    connect(m_amount, &AmountField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableAmount = unreadable;
        emit edited();
    });
    // The chosen account is also excluded from the transfer picker, so a transfer cannot target
    // the account it is paid from.
    connect(m_account, &AccountPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        m_draft.accountID = id;
        m_transfer->setExcluding(id);
        emit edited();
    });
    connect(m_category, &CategoryPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        m_draft.draft.categoryID = id;
        emit edited();
    });
    connect(m_transfer, &AccountPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        m_draft.transferID = id;
        emit edited();
    });
    connect(m_frequency, &QComboBox::activated, this, [this](int index) {
        // The combo's index is turned back into a Frequency through the same allCases order its
        // items were added in.
        m_draft.draft.frequency = allCases<Frequency>()[static_cast<std::size_t>(index)];
        emit edited();
    });
    connect(m_nextDue, &DateField::valueEdited, this, [this](Instant date) {
        m_draft.draft.nextDate = date;
        emit edited();
    });
    connect(m_nextDue, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableNextDate = unreadable;
        emit edited();
    });
    // Unticking only hides the end date row and clears hasEndDate; the draft keeps its endDate, so
    // ticking again restores the date that was shown.
    connect(m_ends, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.hasEndDate = on;
        m_schedule->setRowVisible(m_endDateRow, on);
        emit edited();
    });
    connect(m_endDate, &DateField::valueEdited, this, [this](Instant date) {
        m_draft.endDate = date;
        emit edited();
    });
    connect(m_endDate, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableEndDate = unreadable;
        emit edited();
    });
    connect(m_autoEnter, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.draft.autoEnter = on;
        emit edited();
    });
    connect(m_memo, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.draft.memo = text;
        emit edited();
    });
}

// The exclusion is set on the transfer picker before its selection, so the current transfer choice
// is judged against the current account. setKind runs last because it sets the account label and
// which rows show, and emits edited once the form is filled.
void ScheduledEditor::showDraft()
{
    m_kindButtons->button(static_cast<int>(m_draft.kind))->setChecked(true);
    m_payee->setText(m_draft.draft.payee);
    m_amount->setValue(m_draft.amount);
    m_account->setSelection(m_draft.accountID);
    m_category->setSelection(m_draft.draft.categoryID);
    m_transfer->setExcluding(m_draft.accountID);
    m_transfer->setSelection(m_draft.transferID);
    m_frequency->setCurrentIndex(static_cast<int>(m_draft.draft.frequency));
    m_nextDue->setValue(m_draft.draft.nextDate);
    m_ends->setChecked(m_draft.hasEndDate);
    m_endDate->setValue(m_draft.endDate);
    m_autoEnter->setChecked(m_draft.draft.autoEnter);
    m_memo->setText(m_draft.draft.memo);
    setKind(m_draft.kind);
    m_schedule->setRowVisible(m_endDateRow, m_draft.hasEndDate);
}

// Category and transfer rows are swapped by kind only. The draft keeps the hidden field's value,
// so switching from transfer to bill and back shows the same transfer account again.
void ScheduledEditor::setKind(Kind kind)
{
    m_draft.kind = kind;
    m_kindButtons->button(static_cast<int>(kind))->setChecked(true);
    m_accountLabel->setText(m_draft.accountTitle());
    m_account->setTitle(m_draft.accountTitle());
    m_form->setRowVisible(m_category, kind != Kind::transfer);
    m_form->setRowVisible(m_transfer, kind == Kind::transfer);
    emit edited();
}

bool ScheduledEditor::isCategoryShown() const
{
    return m_form->isRowVisible(m_category);
}

bool ScheduledEditor::isTransferShown() const
{
    return m_form->isRowVisible(m_transfer);
}

bool ScheduledEditor::isEndDateShown() const
{
    return m_schedule->isRowVisible(m_endDateRow);
}

// Save can be pressed while a field still holds typed text that it has not committed, so the
// amount and both dates are committed first.
void ScheduledEditor::commitTyping()
{
    m_amount->commit();
    m_nextDue->commit();
    m_endDate->commit();
}

// The commit must come first: otherwise the store would receive the values from before the last
// typing.
void ScheduledEditor::save()
{
    commitTyping();
    m_draft.save(*m_context.store);
}

void ScheduledEditor::remove()
{
    m_draft.remove(*m_context.store);
}

} // namespace tobaru
