/*
 * Runs the sheet for one investment activity over an InvestmentTransactionDraft. The constructor
 * loads the draft from the store, builds the form inside a scaffold with save and delete actions,
 * and refreshes once. Each control writes its edit into m_draft and calls changed(), which calls
 * refresh(). refresh pushes the draft back into the controls, shows the rows and rule notes the
 * action calls for, recomputes the total and sets whether Save is enabled, while m_syncing makes
 * changed() do nothing during that pass. Save and remove first cut the store's connections, then
 * make one store mutation.
 */
#include "InvestmentTransactionEditor.h"

#include "ActivitySecurityPicker.h"
#include "SheetBinding.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"
#include "kit/FormColumns.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "kit/ProblemLabel.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// The three arrays in the header are indexed by this value, so every Field has to convert to a
// number below fieldCount (4).
std::size_t slot(InvestmentTransactionDraft::Field field)
{
    return static_cast<std::size_t>(field);
}

} // namespace

InvestmentTransactionEditor::InvestmentTransactionEditor(
    std::optional<QUuid> accountID, std::optional<QUuid> transactionID, const ShellContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_draft(std::move(transactionID), std::move(accountID), context.clock->now())
{
    setObjectName(QStringLiteral("investmentTransactionEditor"));
    // Loads before the form exists: makeForm takes the memo's starting text from the draft, and
    // frameEditor takes its titles from it.
    m_draft.load(m_context.store->library(), *m_context.store->index());

    // makeForm runs as an argument, before m_scaffold is assigned; refresh dereferences
    // m_scaffold, so the first refresh has to come after this line.
    m_scaffold = frameEditor(
        this, m_draft.title(), m_draft.destructiveTitle(), [this] { save(); }, [this] { remove(); }, makeForm());

    // Whether the entry can be saved follows the library while the sheet is open (an account
    // deleted by an undo elsewhere); the pickers follow it by themselves.
    connect(m_context.store, &LibraryStore::indexChanged, this, &InvestmentTransactionEditor::refresh);
    // Fills the controls from the loaded draft and sets Save's state for the first time.
    refresh();

    // A missing entry still gets a full sheet, which closeMissingSheet then closes with the given
    // message.
    if (m_draft.isMissing()) {
        closeMissingSheet(this, m_context.appState, QStringLiteral("This investment activity no longer exists."));
    }
}

QWidget* InvestmentTransactionEditor::makeForm()
{
    auto* form = new QWidget;
    QVBoxLayout* column = FormColumns::body(form);

    // section() fills this pointer in with the new section's form layout; the same happens for
    // m_numbers further down.
    QFormLayout* main = nullptr;
    column->addWidget(FormColumns::section(main));
    m_action = new QComboBox;
    m_action->setObjectName(QStringLiteral("action"));
    // The combo's row number is cast straight to InvestmentAction here and in refresh, so this
    // relies on allCases listing the actions in the order of their values.
    for (const InvestmentAction action : allCases<InvestmentAction>()) {
        m_action->addItem(Icons::icon(symbolName(action)), title(action));
    }
    // activated fires only on a user's choice, not on the setCurrentIndex in refresh, so
    // refreshing does not feed back into this handler.
    connect(m_action, &QComboBox::activated, this, [this](int action) {
        m_draft.draft.action = static_cast<InvestmentAction>(action);
        changed();
    });
    main->addRow(QStringLiteral("Action"), m_action);

    m_account = new AccountPicker(QStringLiteral("Account"), m_context.store, {std::nullopt, false, true});
    m_account->setObjectName(QStringLiteral("account"));
    connect(m_account, &AccountPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        m_draft.account = id;
        changed();
    });
    main->addRow(QStringLiteral("Account"), m_account);

    m_security = new ActivitySecurityPicker(QStringLiteral("Security"), m_context.store);
    m_security->setObjectName(QStringLiteral("security"));
    connect(m_security, &ActivitySecurityPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        // The draft is given the index so that choosing a security can fill in other fields, such
        // as its price, which refresh then shows.
        m_draft.chooseSecurity(id, *m_context.store->index());
        changed();
    });
    main->addRow(QStringLiteral("Security"), m_security);

    m_date = new DateField(m_context.clock->calendar());
    m_date->setObjectName(QStringLiteral("date"));
    // A new readable date is only stored; the sheet refreshes when the text turns readable or
    // unreadable.
    connect(m_date, &DateField::valueEdited, this, [this](Instant date) { m_draft.draft.date = date; });
    connect(m_date, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableDate = unreadable;
        changed();
    });
    main->addRow(QStringLiteral("Date"), m_date->withProblemBelow());

    column->addWidget(FormColumns::section(m_numbers));
    // Rows appear in the order shares, price, commission, total, amount; refresh hides the ones
    // the current action does not use.
    numberRow(m_numbers, Field::shares, QStringLiteral("Shares"), "shares");
    numberRow(m_numbers, Field::price, QStringLiteral("Price per Share"), "price");
    numberRow(m_numbers, Field::commission, QStringLiteral("Commission"), "commission");
    m_total = new MoneyText(Decimal(), true, false);
    m_total->setObjectName(QStringLiteral("total"));
    // The total and its rule note share one row widget, so refresh can hide both at once, as it
    // does for the rows numberRow builds.
    m_totalRow = new QWidget;
    auto* totalStack = new QVBoxLayout(m_totalRow);
    totalStack->setContentsMargins(0, 0, 0, 0);
    totalStack->setSpacing(2);
    totalStack->addWidget(m_total);
    m_totalRule = new ProblemLabel;
    totalStack->addWidget(m_totalRule);
    m_numbers->addRow(QStringLiteral("Total"), m_totalRow);
    numberRow(m_numbers, Field::amount, QStringLiteral("Amount"), "amount");
    // The memo is set only here: refresh never writes it back, and its edits do not call
    // changed().
    m_memo = new QLineEdit(m_draft.draft.memo);
    m_memo->setObjectName(QStringLiteral("memo"));
    connect(m_memo, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.draft.memo = text; });
    m_numbers->addRow(QStringLiteral("Memo"), m_memo);
    // Aligns labels across both sections so the two forms line up as one column.
    FormColumns::alignLabels({main, m_numbers});
    column->addStretch(1);
    return form;
}

// Builds one bound number row: the AmountField, its own note for unreadable text, and a rule note
// for the draft's problem with that field, then records all three under the field's slot for
// refresh.
AmountField* InvestmentTransactionEditor::numberRow(
    QFormLayout* rows, Field field, const QString& title, const char* name)
{
    auto* amount = new AmountField(title);
    amount->setObjectName(QString::fromLatin1(name));
    // Chooses which of the draft's figures this row edits; Field::amount, and any value the switch
    // does not name, falls through to amount. It returns a reference into m_draft, which lives as
    // long as the editor, so the closures below can keep calling it.
    const auto value = [this, field]() -> Decimal& {
        switch (field) {
        case Field::shares:
            return m_draft.draft.shares;
        case Field::price:
            return m_draft.draft.price;
        case Field::commission:
            return m_draft.draft.commission;
        case Field::amount:
            break;
        }
        return m_draft.draft.amount;
    };
    // Typed values go into the chosen figure, readability into the draft's flag for this field,
    // and every edit then calls changed().
    bindAmountField(
        amount, m_formatting, this, [value](const Decimal& typed) { value() = typed; },
        [this, field](bool unreadable) { m_draft.setUnreadable(field, unreadable); }, [this] { changed(); });
    // Starts from the figure loaded into the draft in the constructor.
    amount->setValue(value());

    auto* row = new QWidget;
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(amount);
    stack->addWidget(amount->makeProblemLabel());
    auto* rule = new ProblemLabel;
    stack->addWidget(rule);
    rows->addRow(title, row);

    // refresh reaches the field, row and rule through these arrays by slot, so every Field has to
    // pass through here once before the first refresh.
    m_fields[slot(field)] = amount;
    m_rows[slot(field)] = row;
    m_rules[slot(field)] = rule;
    return amount;
}

// Edits that arrive while refresh is setting the controls are dropped, since that pass already
// mirrors the draft.
void InvestmentTransactionEditor::changed()
{
    if (!m_syncing) {
        refresh();
    }
}

void InvestmentTransactionEditor::refresh()
{
    // Held for the whole pass, so a changed() fired by the setters below does not start a nested
    // refresh; cleared at the end.
    m_syncing = true;
    const InvestmentTransaction& entry = m_draft.draft;
    m_action->setCurrentIndex(static_cast<int>(entry.action));
    m_account->setSelection(m_draft.account);
    m_security->setSelection(m_draft.security());
    m_date->setValue(entry.date);

    for (const Field field : {Field::shares, Field::price, Field::commission, Field::amount}) {
        const std::size_t i = slot(field);
        // A number row shows only when the draft says the action uses that field, and its rule
        // note gets the draft's current problem for it, or none.
        m_numbers->setRowVisible(m_rows[i], m_draft.shows(field));
        showRule(m_rules[i], m_draft.problem(field));
    }
    // A price filled in from the chosen security shows at once; a field being typed in keeps
    // its text.
    if (!m_fields[slot(Field::price)]->isModified()) {
        m_fields[slot(Field::price)]->setValue(entry.price);
    }
    // The total row follows usesShares(action) rather than the draft's shows().
    m_numbers->setRowVisible(m_totalRow, usesShares(entry.action));
    m_total->setCurrencyCode(m_context.currencyCode());
    m_total->setAmount(m_draft.total());
    showRule(m_totalRule, m_draft.totalProblem());

    // canSave takes the index, so Save can be withdrawn when the library changes underneath, as
    // each indexChanged reruns this.
    m_scaffold->setCanSave(m_draft.canSave(*m_context.store->index()));
    m_syncing = false;
}

void InvestmentTransactionEditor::stopFollowingTheLibrary()
{
    // The sheet closes after its edit: nothing in it needs the index the edit makes.
    m_context.store->disconnect(this);
    // disconnect(this) above cuts only the store's links to the editor; the pickers hold their
    // own, cut here.
    m_context.store->disconnect(m_account);
    m_context.store->disconnect(m_security);
}

void InvestmentTransactionEditor::save()
{
    // Cut before mutating, so the indexChanged the mutation emits does not refresh this sheet or
    // its pickers from the edited library.
    stopFollowingTheLibrary();
    bool saved = true;
    // saved is read right after mutate returns, so this relies on mutate running the closure
    // before it returns.
    m_context.store->mutate(m_draft.title(), [&](Library& library) { saved = m_draft.apply(library); });
    if (!saved) {
        // apply returns false when the entry is gone; the alert is queued to show once the sheet
        // has closed.
        alertAfterSheetCloses(m_context.appState,
            QStringLiteral("This investment activity no longer exists, so your changes weren\u2019t saved."));
    }
}

void InvestmentTransactionEditor::remove()
{
    stopFollowingTheLibrary();
    // The undo title is fixed here, unlike save's, which comes from the draft.
    m_context.store->mutate(QStringLiteral("Delete Activity"), [this](Library& library) { m_draft.remove(library); });
}

} // namespace tobaru
