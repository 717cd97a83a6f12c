/*
 * Builds the account sheet. The constructor makes an AccountDraft from the store's index and the
 * clock. It gives SheetScaffold the titles and the save and delete callbacks, and fills it with
 * the form from makeForm. Each widget writes its edits straight into the draft: fields that bear
 * on saving call updateCanSave, and the type picker and low-balance switch call showType, which
 * retitles the opening amount and shows or hides the type-dependent rows. Both run once at the end
 * of construction, so the first view matches the draft.
 */
#include "AccountEditor.h"

#include "frame/AppState.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "kit/AmountField.h"
#include "kit/Color.h"
#include "kit/DateField.h"
#include "kit/FormColumns.h"
#include "kit/Icons.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// The item data role holding an AccountType as an int; group headings carry none, which is how the
// activated handler tells them apart.
constexpr int typeRole = Qt::UserRole;

// Plain-text format keeps the hint from being read as rich text.
QLabel* hintLabel()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Typography::callout());
    Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    return label;
}

// A hidden row's problem label stays: unreadable text there still holds Save back.
void setRowVisible(const QList<QWidget*>& row, bool visible)
{
    for (QWidget* widget : row) {
        widget->setVisible(visible);
    }
}

} // namespace

// The draft is built from the constructor's `context` argument, and the calendar is taken from the
// same clock.
AccountEditor::AccountEditor(std::optional<QUuid> accountID, ShellContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_calendar(context.clock->calendar())
    , m_draft(std::move(accountID), *context.store->index(), context.clock->now())
{
    setObjectName(QStringLiteral("accountEditor"));
    SheetScaffold::Options options;
    options.title = m_draft.title();
    options.primaryTitle = m_draft.primaryTitle();
    options.canSave = m_draft.canSave();
    options.width = 480;
    options.destructiveTitle = m_draft.destructiveTitle();
    // Both callbacks act through the draft, which lives as long as this widget.
    options.onSave = [this] { m_draft.save(*m_context.store, *m_context.appState); };
    options.onDestructive = [this] { m_draft.remove(*m_context.store, *m_context.appState); };
    // makeForm runs before m_scaffold is set, so nothing while the form is built may reach
    // updateCanSave. Each widget gets its starting value before its signals are connected.
    m_scaffold = new SheetScaffold(std::move(options), makeForm());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    showType();
    updateCanSave();
}

QWidget* AccountEditor::makeForm()
{
    auto* content = new QWidget;
    QVBoxLayout* stack = FormColumns::body(content);

    // FormColumns::section sets `form` to the new section's layout; each one is collected in
    // `forms` for the label alignment at the end.
    QFormLayout* form = nullptr;
    QList<QFormLayout*> forms;
    stack->addWidget(FormColumns::section(form));
    forms.append(form);
    m_name = new QLineEdit(m_draft.draft.name);
    m_name->setPlaceholderText(QStringLiteral("e.g. Everyday Chequing"));
    // textEdited fires only on user edits, not on setText, and the name decides whether saving is
    // allowed.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.draft.name = text;
        updateCanSave();
    });
    form->addRow(QStringLiteral("Name"), m_name);

    m_type = new QComboBox;
    auto* types = new QStandardItemModel(m_type);
    // Each group becomes a bold heading row followed by its types; headings have no item flags, so
    // they cannot be chosen.
    for (const AccountGroup group : allCases<AccountGroup>()) {
        auto* heading = new QStandardItem(title(group));
        heading->setFlags(Qt::NoItemFlags);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        types->appendRow(heading);
        for (const AccountType type : allCases<AccountType>()) {
            if (tobaru::group(type) != group) {
                continue;
            }
            auto* entry = new QStandardItem(Icons::icon(symbolName(type)), title(type));
            entry->setData(static_cast<int>(type), typeRole);
            types->appendRow(entry);
        }
    }
    m_type->setModel(types);
    m_type->setCurrentIndex(typeEntry(m_draft.draft.type));
    // A heading holds no type, so the picker goes back to the draft's type and nothing changes.
    connect(m_type, &QComboBox::activated, this, [this](int entry) {
        const QVariant type = m_type->itemData(entry, typeRole);
        if (!type.isValid()) {
            m_type->setCurrentIndex(typeEntry(m_draft.draft.type));
            return;
        }
        // Changing the type never clears a figure; showType only hides the rows the new type does
        // not use.
        m_draft.draft.type = static_cast<AccountType>(type.toInt());
        showType();
    });
    form->addRow(QStringLiteral("Type"), m_type);

    m_institution = new QLineEdit(m_draft.draft.institution);
    m_institution->setPlaceholderText(QStringLiteral("Optional"));
    connect(
        m_institution, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.draft.institution = text; });
    form->addRow(QStringLiteral("Institution"), m_institution);

    stack->addWidget(FormColumns::section(form));
    forms.append(form);
    QList<QWidget*> openingRow;
    m_opening = addAmountRow(form, m_draft.openingAmountTitle(), AccountDraft::Amount::openingBalance,
        m_draft.draft.openingBalance, openingRow);
    // The label widget is kept so showType can retitle it; qobject_cast gives null if the label is
    // not a QLabel, hence the check in showType.
    m_openingLabel = qobject_cast<QLabel*>(form->labelForField(m_opening));

    m_openingDate = new DateField(m_calendar);
    m_openingDate->setValue(m_draft.draft.openingDate);
    connect(m_openingDate, &DateField::valueEdited, this, [this](Instant date) { m_draft.draft.openingDate = date; });
    // Unreadable date text blocks saving but leaves the last readable date in the draft.
    connect(m_openingDate, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableDate = unreadable;
        updateCanSave();
    });
    form->addRow(QStringLiteral("As Of"), m_openingDate->withProblemBelow());
    m_hint = hintLabel();
    m_hint->setObjectName(QStringLiteral("liabilityHint"));
    // A row with no label, shown only when the type is a liability.
    form->addRow(m_hint);

    stack->addWidget(FormColumns::section(form));
    forms.append(form);
    m_creditLimit = addAmountRow(
        form, QStringLiteral("Credit Limit"), AccountDraft::Amount::creditLimit, m_draft.creditLimit, m_creditLimitRow);
    m_interestRate = addAmountRow(form, QStringLiteral("Interest Rate (%)"), AccountDraft::Amount::interestRate,
        m_draft.interestRate, m_interestRateRow);

    m_lowBalanceSwitch = new QCheckBox(QStringLiteral("Alert When Balance Is Low"));
    // Checked before the connect, so setting the starting state does not run showType while later
    // rows are still unbuilt.
    m_lowBalanceSwitch->setChecked(m_draft.hasLowBalanceAlert);
    connect(m_lowBalanceSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.hasLowBalanceAlert = on;
        showType();
    });
    form->addRow(m_lowBalanceSwitch);
    m_lowBalanceSwitchRow = {m_lowBalanceSwitch};

    m_lowBalance = addAmountRow(
        form, QStringLiteral("Minimum Balance"), AccountDraft::Amount::lowBalance, m_draft.lowBalance, m_lowBalanceRow);

    m_closed = new QCheckBox(QStringLiteral("Closed"));
    m_closed->setChecked(m_draft.draft.isClosed);
    connect(m_closed, &QCheckBox::toggled, this, [this](bool on) { m_draft.draft.isClosed = on; });
    form->addRow(m_closed);

    m_notes = new QPlainTextEdit(m_draft.draft.notes);
    m_notes->setPlaceholderText(QStringLiteral("Notes"));
    m_notes->setTabChangesFocus(true);
    const int line = m_notes->fontMetrics().lineSpacing();
    // Between two and four lines plus 12 pixels: a line spacing of 16 gives 44 to 76 pixels.
    m_notes->setMinimumHeight(2 * line + 12);
    m_notes->setMaximumHeight(4 * line + 12);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_draft.draft.notes = m_notes->toPlainText(); });
    form->addRow(QStringLiteral("Notes"), m_notes);
    // Both opening titles are passed, so the label column allows for whichever title the type
    // gives later.
    FormColumns::alignLabels(forms, {QStringLiteral("Opening Cash"), QStringLiteral("Opening Balance")});

    stack->addStretch(1);
    return content;
}

AmountField* AccountEditor::addAmountRow(
    QFormLayout* form, const QString& title, AccountDraft::Amount which, Decimal& value, QList<QWidget*>& row)
{
    auto* field = new AmountField(title);
    field->setFormatting(Formatting());
    field->setValue(value);
    // Captures a Decimal inside m_draft by reference. The connection's context is this widget, so
    // it ends with the widget that owns the draft.
    connect(field, &AmountField::valueEdited, this, [&value](const Decimal& edited) { value = edited; });
    connect(field, &AmountField::unreadableChanged, this, [this, which](bool unreadable) {
        m_draft.setUnreadable(which, unreadable);
        updateCanSave();
    });
    form->addRow(title, field);
    // The reason for unreadable text is a row of its own, kept when the field's row is hidden.
    form->addRow(QString(), field->makeProblemLabel());
    // Only the field and its label go into `row`; the problem label added above is left out, so
    // showType never hides it.
    row = {field, form->labelForField(field)};
    return field;
}

int AccountEditor::typeEntry(AccountType type) const
{
    // findData returns -1 when no item carries this type.
    return m_type->findData(static_cast<int>(type), typeRole);
}

void AccountEditor::showType()
{
    // The field's own title and the form's label are both retitled, for example Opening Cash for
    // an investment type.
    m_opening->setTitle(m_draft.openingAmountTitle());
    if (m_openingLabel) {
        m_openingLabel->setText(m_draft.openingAmountTitle());
    }
    const std::optional<QString> hint = m_draft.liabilityHint();
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
    setRowVisible(m_creditLimitRow, m_draft.showsCreditLimit());
    setRowVisible(m_interestRateRow, m_draft.showsInterestRate());
    setRowVisible(m_lowBalanceSwitchRow, m_draft.showsLowBalanceAlert());
    // The minimum-balance row needs both a type that allows the alert and the switch turned on; a
    // savings account with the switch off hides only the amount.
    setRowVisible(m_lowBalanceRow, m_draft.showsLowBalanceAlert() && m_draft.hasLowBalanceAlert);
}

void AccountEditor::updateCanSave()
{
    // Sets the scaffold's save button from the draft's canSave.
    m_scaffold->setCanSave(m_draft.canSave());
}

} // namespace tobaru
