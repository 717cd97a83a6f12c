/*
 * Runs the transaction sheet. It creates a TransactionDraft, loads it from the store's index,
 * builds a three-section form inside a SheetScaffold, and connects each control's edit signal to a
 * change in the draft. refresh() then pushes the whole draft back into the controls and updates
 * whether Save is enabled. While refresh() is pushing, m_syncing is set, so the signals the
 * controls emit as they are set neither write back into the draft nor start another refresh.
 * Changes to the store's index also call refresh(). Save and delete first stop listening to the
 * store and then make a single LibraryStore::mutate call.
 */
#include "TransactionEditor.h"

#include "frame/AppState.h"
#include "frame/SheetScaffold.h"
#include "index/LibraryIndex.h"
#include "kit/AccountPicker.h"
#include "kit/AmountField.h"
#include "kit/CategoryPicker.h"
#include "kit/Color.h"
#include "kit/DateField.h"
#include "kit/FocusChain.h"
#include "kit/FormColumns.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "kit/RoleColors.h"
#include "kit/SegmentedPicker.h"
#include "kit/WorkPool.h"
#include "money/Clock.h"
#include "ops/LibraryOperations.h"
#include "store/LibraryStore.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tobaru
{

namespace
{

using Kind = TransactionDraft::Kind;

void setTextIfDifferent(QLineEdit* field, const QString& text)
{
    // QLineEdit::setText moves the caret and clears the modified flag, so an identical text is not
    // set again while refresh runs after each keystroke.
    if (field->text() != text) {
        field->setText(text);
    }
}

// Shows the draft's value unless the user is typing in the field.
void showAmount(AmountField* field, const Decimal& value)
{
    // QLineEdit sets isModified on user edits and clears it on setText, so a field being typed in
    // keeps the user's text.
    if (!field->isModified()) {
        field->setValue(value);
    }
}

} // namespace

TransactionEditor::TransactionEditor(
    const ShellContext& context, std::optional<QUuid> transactionID, std::optional<QUuid> accountID, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_draft(std::move(transactionID), std::move(accountID), context.clock->now())
{
    // The draft is loaded before the form is built, so the title, subtitle and delete button below
    // reflect the loaded entry.
    m_draft.load(*m_context.store->index());
    // The index makes its payee memory on first use; make it now, off this thread, so the first
    // keystroke in Payee does not wait for it. Reading an index is safe from any thread.
    if (m_draft.isNew()) {
        (void)QtConcurrent::run(workPool(), [index = m_context.store->index()] { (void)index->payees(); });
    }

    SheetScaffold::Options options;
    options.title = m_draft.title();
    options.subtitle = m_draft.subtitle(*m_context.store->index());
    options.primaryTitle = QStringLiteral("Save");
    // Save starts disabled; the refresh() at the end of the constructor sets the real state.
    options.canSave = false;
    options.width = 540;
    // Only an entry with a transactionID gets a delete button, even one the index no longer holds.
    if (!m_draft.isNew()) {
        options.destructiveTitle = QStringLiteral("Delete Transaction");
        options.onDestructive = [this] { deleteTransaction(); };
    }
    options.onSave = [this] { save(); };
    m_scaffold = new SheetScaffold(std::move(options), makeForm());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // The pickers follow the library while the sheet is open (an undo elsewhere), and so does
    // whether the entry can be saved.
    connect(m_context.store, &LibraryStore::indexChanged, this, &TransactionEditor::refresh);
    // The controls are filled from the draft only after m_scaffold exists, because refresh()
    // writes the subtitle and Save state to it.
    refresh();
    // The tab order is set once every widget exists, including the first line rows and the
    // scaffold's buttons.
    orderFocus();
}

void TransactionEditor::orderFocus()
{
    // Hidden widgets stay in the list, so the order holds whichever rows refresh() shows.
    QList<QWidget*> order
        = {m_kind, m_account, m_date, m_payee, m_amount, m_direction, m_transferAccount, m_category, m_split};
    for (const LineRow& line : m_lineRows) {
        order << line.category << line.memo << line.amount << line.remove;
    }
    order << m_addLine << m_removeSplits << m_memo << m_checkNumber << m_tags << m_status
          << m_scaffold->destructiveButton() << m_scaffold->cancelButton() << m_scaffold->primaryButton();
    FocusChain::set(order);
}

QWidget* TransactionEditor::makeForm()
{
    LibraryStore* store = m_context.store;
    auto* form = new QWidget;
    QVBoxLayout* column = FormColumns::body(form);

    // ---- Section 1: what, where, when, who, how much
    QFormLayout* main = nullptr;
    column->addWidget(FormColumns::section(main));
    QStringList kinds;
    // The segment index is cast straight to Kind in the handler below and written back from the
    // kind in refresh(), so the segments must keep the enum's order.
    for (const Kind kind : allCases<Kind>()) {
        kinds.append(title(kind));
    }
    m_kind = new SegmentedPicker(kinds);
    m_kind->setObjectName(QStringLiteral("kind"));
    bind(m_kind, &SegmentedPicker::picked, [this](int segment) { m_draft.setKind(static_cast<Kind>(segment)); });
    main->addRow(QStringLiteral("Type"), m_kind);

    m_account = new AccountPicker(QStringLiteral("Account"), store);
    m_account->setObjectName(QStringLiteral("account"));
    bind(m_account, &AccountPicker::selectionEdited,
        [this](const std::optional<QUuid>& id) { m_draft.accountSelection = id; });
    main->addRow(QStringLiteral("Account"), m_account);

    m_date = new DateField(m_context.clock->calendar());
    m_date->setObjectName(QStringLiteral("date"));
    bind(m_date, &DateField::valueEdited, [this](Instant date) { m_draft.draft.date = date; });
    // Connected directly rather than through bind, and followed by changed(), so Save turns off as
    // soon as the date text stops reading.
    connect(m_date, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableDate = unreadable;
        changed();
    });
    main->addRow(QStringLiteral("Date"), m_date->withProblemBelow());

    m_payee = new QLineEdit;
    m_payee->setObjectName(QStringLiteral("payee"));
    m_payee->setPlaceholderText(QStringLiteral("Payee"));
    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    // The list is already filtered and ordered; the completer only shows it.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_payee->setCompleter(m_completer);
    // The filter lets eventFilter catch Return in Payee before the field or the sheet acts on it.
    m_payee->installEventFilter(this);
    // Text taken from the suggestions arrives as a change, not as an edit.
    connect(m_payee, &QLineEdit::textChanged, this, [this](const QString& text) {
        // refresh() itself sets this text, and that must not be written back or start another
        // refresh.
        if (!m_syncing) {
            m_draft.draft.payee = text;
            changed();
        }
    });
    // textEdited fires only for user typing, so refresh() setting the text never recomputes or
    // opens the suggestions.
    connect(m_payee, &QLineEdit::textEdited, this, &TransactionEditor::updateSuggestions);
    main->addRow(QStringLiteral("Payee"), m_payee);

    auto* amountBox = new QWidget;
    auto* amountColumn = new QVBoxLayout(amountBox);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(2);
    m_amount = new AmountField(QStringLiteral("Amount"));
    m_amount->setObjectName(QStringLiteral("amount"));
    // No line id makes this the entry's own amount field in the draft.
    bindAmount(m_amount, std::nullopt);
    // In split mode this total of the lines takes the amount field's place.
    m_total = new MoneyText(Decimal(), true, false);
    m_total->setObjectName(QStringLiteral("splitsTotal"));
    // The field and its problem label share a box, so both hide together in split mode.
    m_amountBox = new QWidget;
    auto* fieldColumn = new QVBoxLayout(m_amountBox);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(2);
    fieldColumn->addWidget(m_amount);
    fieldColumn->addWidget(m_amount->makeProblemLabel());
    amountColumn->addWidget(m_amountBox);
    amountColumn->addWidget(m_total);
    main->addRow(QStringLiteral("Amount"), amountBox);

    // ---- Section 2: transfer, category or split lines
    QFormLayout* details = nullptr;
    column->addWidget(FormColumns::section(details));
    m_details = details;
    // Segment 0 is Money Out and 1 is Money In, matching transferIn here and in refresh().
    m_direction = new SegmentedPicker({QStringLiteral("Money Out"), QStringLiteral("Money In")});
    m_direction->setObjectName(QStringLiteral("direction"));
    bind(m_direction, &SegmentedPicker::picked, [this](int segment) { m_draft.transferIn = segment == 1; });
    details->addRow(QStringLiteral("Direction"), m_direction);
    m_transferAccount = new AccountPicker(QStringLiteral("To Account"), store);
    m_transferAccount->setObjectName(QStringLiteral("transferAccount"));
    bind(m_transferAccount, &AccountPicker::selectionEdited,
        [this](const std::optional<QUuid>& id) { m_draft.transferSelection = id; });
    details->addRow(QStringLiteral("To Account"), m_transferAccount);

    m_category = new CategoryPicker(QStringLiteral("Category"), store);
    m_category->setObjectName(QStringLiteral("category"));
    bind(m_category, &CategoryPicker::selectionEdited,
        [this](const std::optional<QUuid>& id) { m_draft.draft.categoryID = id; });
    details->addRow(QStringLiteral("Category"), m_category);
    m_split = new QPushButton(QStringLiteral("Split Across Categories\u2026"));
    m_split->setObjectName(QStringLiteral("splitAcross"));
    m_split->setFlat(true);
    m_split->setAutoDefault(false);
    m_split->setCursor(Qt::PointingHandCursor);
    // The flat button is drawn in the link colour, so it reads as a link.
    Color::setTextColor(*m_split, QPalette::ButtonText, palette().color(QPalette::Link));
    bind(m_split, &QPushButton::clicked, [this] { m_draft.splitAcrossCategories(); });
    // The button goes with the click; the caret goes on to the lines it made, not past them.
    connect(m_split, &QPushButton::clicked, this, [this] {
        if (!m_lineRows.empty()) {
            m_lineRows.front().category->setFocus(Qt::TabFocusReason);
        }
    });
    details->addRow(m_split);

    m_linesBox = new QWidget;
    auto* linesColumn = new QVBoxLayout(m_linesBox);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    m_lines = new QVBoxLayout;
    linesColumn->addLayout(m_lines);
    auto* buttons = new QHBoxLayout;
    m_addLine = new QPushButton(Icons::icon(u"plus"), QStringLiteral("Add Split Line"));
    m_addLine->setObjectName(QStringLiteral("addSplitLine"));
    m_addLine->setAutoDefault(false);
    bind(m_addLine, &QPushButton::clicked, [this] { m_draft.addSplitLine(); });
    m_removeSplits = new QPushButton(QStringLiteral("Remove Splits"));
    m_removeSplits->setObjectName(QStringLiteral("removeSplits"));
    m_removeSplits->setAutoDefault(false);
    bind(m_removeSplits, &QPushButton::clicked, [this] { m_draft.removeSplits(); });
    // The button goes with the lines; the caret goes to the category that takes their place.
    connect(m_removeSplits, &QPushButton::clicked, this, [this] {
        // Focus moves only when the category row is shown again, that is after refresh() has left
        // split mode.
        if (m_category->isVisibleTo(this)) {
            m_category->setFocus(Qt::TabFocusReason);
        }
    });
    buttons->addWidget(m_addLine);
    buttons->addStretch(1);
    buttons->addWidget(m_removeSplits);
    linesColumn->addLayout(buttons);
    details->addRow(m_linesBox);

    // ---- Section 3: memo, cheque, tags, status
    QFormLayout* extras = nullptr;
    column->addWidget(FormColumns::section(extras));
    // Each text row is created, named and added to the extras section in one step.
    const auto textRow = [&](const QString& label, const QString& name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        extras->addRow(label, edit);
        return edit;
    };
    m_memo = textRow(QStringLiteral("Memo"), QStringLiteral("memo"));
    bind(m_memo, &QLineEdit::textEdited, [this](const QString& text) { m_draft.draft.memo = text; });
    m_checkNumber = textRow(QStringLiteral("Cheque #"), QStringLiteral("checkNumber"));
    bind(m_checkNumber, &QLineEdit::textEdited, [this](const QString& text) { m_draft.draft.checkNumber = text; });
    m_tags = textRow(QStringLiteral("Tags"), QStringLiteral("tags"));
    m_tags->setPlaceholderText(QStringLiteral("Comma separated, e.g. Vacation, Tax"));
    bind(m_tags, &QLineEdit::textEdited, [this](const QString& text) { m_draft.tagsText = text; });
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("status"));
    // The combo index equals the ClearedState value; the handler below and refresh() cast between
    // them.
    for (const ClearedState state : allCases<ClearedState>()) {
        m_status->addItem(title(state));
    }
    // QComboBox::activated fires only for the user's choice, never for setCurrentIndex in
    // refresh().
    bind(m_status, &QComboBox::activated,
        [this](int state) { m_draft.draft.cleared = static_cast<ClearedState>(state); });
    extras->addRow(QStringLiteral("Status"), m_status);
    column->addStretch(1);
    // "From Account" is passed as well because it is the text the transfer row's label takes for
    // money in, which no row shows when the form is built.
    FormColumns::alignLabels({main, details, extras}, {QStringLiteral("From Account")});
    return form;
}

void TransactionEditor::bindAmount(AmountField* field, std::optional<QUuid> lineID)
{
    field->setFormatting(m_formatting);
    // A line that was removed meanwhile is not found by id, and the value is then dropped.
    const auto take = [this, lineID](const Decimal& value) {
        if (!lineID) {
            m_draft.amount = value;
        } else if (TransactionDraft::SplitDraft* line = m_draft.line(*lineID)) {
            line->amount = value;
        }
    };
    // Typed text is taken as it is typed, so Save follows what the field shows.
    bind(field, &QLineEdit::textEdited, [this, take](const QString& text) {
        // Text that does not parse leaves the draft as it was; the unreadableChanged connection
        // below flags it instead.
        if (const std::optional<Decimal> typed = m_formatting.parseAmount(text)) {
            take(*typed);
        }
    });
    // Editing ends with the field showing its value again (emptied text brings the last one back).
    bind(field, &QLineEdit::editingFinished, [field, take] {
        // Emptied text is readable, and the field's value, restored to the last one, is taken back
        // into the draft.
        if (!field->hasUnreadableText()) {
            take(field->value());
        }
    });
    // Followed also while the form is filled, so the draft always knows what the field holds.
    connect(field, &AmountField::unreadableChanged, this, [this, lineID](bool unreadable) {
        m_draft.setUnreadable(lineID, unreadable);
        changed();
    });
}

TransactionEditor::LineRow TransactionEditor::makeLine(const TransactionDraft::SplitDraft& line)
{
    LineRow row;
    row.id = line.id;
    row.row = new QWidget;
    auto* stack = new QVBoxLayout(row.row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto* layout = new QHBoxLayout;
    stack->addLayout(layout);
    row.category = new CategoryPicker(QString(), m_context.store);
    row.category->setObjectName(QStringLiteral("lineCategory"));
    row.category->setMinimumWidth(180);
    row.category->setAccessibleName(QStringLiteral("Category"));
    // Each handler captures the line's id rather than its position, so it still finds the right
    // line after others are added or removed.
    bind(row.category, &CategoryPicker::selectionEdited, [this, id = line.id](const std::optional<QUuid>& c) {
        if (TransactionDraft::SplitDraft* split = m_draft.line(id)) {
            split->categoryID = c;
        }
    });
    row.memo = new QLineEdit;
    row.memo->setObjectName(QStringLiteral("lineMemo"));
    row.memo->setPlaceholderText(QStringLiteral("Memo"));
    bind(row.memo, &QLineEdit::textEdited, [this, id = line.id](const QString& text) {
        if (TransactionDraft::SplitDraft* split = m_draft.line(id)) {
            split->memo = text;
        }
    });
    row.amount = new AmountField(QStringLiteral("Amount"));
    row.amount->setObjectName(QStringLiteral("lineAmount"));
    row.amount->setFixedWidth(90);
    bindAmount(row.amount, line.id);
    auto* remove = new QToolButton;
    row.remove = remove;
    remove->setObjectName(QStringLiteral("removeSplitLine"));
    remove->setAutoRaise(true);
    RoleColors::follow(*remove, QStringLiteral("symbol"), [remove](const QPalette& base) {
        remove->setIcon(
            QIcon(Icons::pixmap(u"minus.circle.fill", 16, Color::secondary(base), remove->devicePixelRatioF())));
    });
    remove->setToolTip(QStringLiteral("Remove split line"));
    // Removing goes by id through the draft; the row itself is dropped when buildLines sees the
    // ids change.
    bind(remove, &QToolButton::clicked, [this, id = line.id] { m_draft.removeSplitLine(id); });
    layout->addWidget(row.category);
    layout->addWidget(row.memo, 1);
    layout->addWidget(row.amount);
    layout->addWidget(remove);
    stack->addWidget(row.amount->makeProblemLabel(), 0, Qt::AlignTrailing);
    // The initial values are set from code, which QLineEdit never reports as textEdited, so the
    // draft is not written back while the row is made.
    row.category->setSelection(line.categoryID);
    row.memo->setText(line.memo);
    row.amount->setValue(line.amount);
    return row;
}

void TransactionEditor::buildLines()
{
    const QList<TransactionDraft::SplitDraft>& lines = m_draft.splits();
    // The rows are kept only when the ids match the lines one for one, in order. Any difference,
    // such as a line added, removed or the whole set replaced, rebuilds every row.
    bool same = static_cast<qsizetype>(m_lineRows.size()) == lines.size();
    for (qsizetype i = 0; same && i < lines.size(); ++i) {
        same = m_lineRows[static_cast<std::size_t>(i)].id == lines[i].id;
    }
    if (!same) {
        for (LineRow& row : m_lineRows) {
            // deleteLater is used because this can run inside a row's own remove-button click, and
            // deleting the sender during its signal is unsafe in Qt. hide() makes the row
            // disappear at once.
            row.row->deleteLater();
            row.row->hide();
        }
        m_lineRows.clear();
        for (const TransactionDraft::SplitDraft& line : lines) {
            m_lineRows.push_back(makeLine(line));
            m_lines->addWidget(m_lineRows.back().row);
        }
        // New lines would follow Save in Tab order.
        if (m_scaffold) {
            orderFocus();
        }
        return;
    }
    // Updating in place leaves the fields' widgets and focus untouched while the user types in a
    // line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineRow& row = m_lineRows[static_cast<std::size_t>(i)];
        row.category->setSelection(lines[i].categoryID);
        setTextIfDifferent(row.memo, lines[i].memo);
        showAmount(row.amount, lines[i].amount);
    }
}

void TransactionEditor::changed()
{
    // Signals that controls emit while refresh() sets them come back here and are ignored.
    if (!m_syncing) {
        refresh();
    }
}

void TransactionEditor::refresh()
{
    // The flag covers every control set below; it is cleared only at the end.
    m_syncing = true;
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const Kind kind = m_draft.kind();
    const bool transfer = kind == Kind::transfer;
    // In a transfer, split mode is not shown even if the draft still has it on.
    const bool split = !transfer && m_draft.useSplits();
    const QString currency = m_context.currencyCode();

    m_kind->setCurrent(static_cast<int>(kind));
    m_account->setSelection(m_draft.accountSelection);
    m_date->setValue(m_draft.draft.date);
    setTextIfDifferent(m_payee, m_draft.draft.payee);

    m_amountBox->setVisible(!m_draft.useSplits());
    showAmount(m_amount, m_draft.amount);
    m_total->setVisible(m_draft.useSplits());
    m_total->setCurrencyCode(currency);
    m_total->setAmount(m_draft.splitsTotal());

    // QFormLayout::setRowVisible hides the label together with the field.
    m_details->setRowVisible(m_direction, transfer);
    m_details->setRowVisible(m_transferAccount, transfer);
    m_direction->setCurrent(m_draft.transferIn ? 1 : 0);
    const QString transferTitle = m_draft.transferIn ? QStringLiteral("From Account") : QStringLiteral("To Account");
    // The label was created by addRow from a string, so it is a QLabel whose text can be swapped
    // between To and From.
    if (auto* label = qobject_cast<QLabel*>(m_details->labelForField(m_transferAccount))) {
        label->setText(transferTitle);
    }
    m_transferAccount->setTitle(transferTitle);
    // Listing the accounts again costs more than a keystroke should.
    if (m_transferAccount->options().excluding != m_draft.accountSelection) {
        // The source account is left out of the transfer picker's list, so a transfer to itself
        // cannot be picked.
        m_transferAccount->setExcluding(m_draft.accountSelection);
    }
    m_transferAccount->setSelection(m_draft.transferSelection);

    m_details->setRowVisible(m_category, !transfer && !split);
    m_details->setRowVisible(m_split, !transfer && !split);
    m_category->setSelection(m_draft.draft.categoryID);
    m_details->setRowVisible(m_linesBox, split);
    // The line rows are synced after the visibility changes, so new rows are created inside an
    // already-visible box.
    buildLines();

    setTextIfDifferent(m_memo, m_draft.draft.memo);
    setTextIfDifferent(m_checkNumber, m_draft.draft.checkNumber);
    setTextIfDifferent(m_tags, m_draft.tagsText);
    m_status->setCurrentIndex(static_cast<int>(m_draft.draft.cleared));

    m_scaffold->setSubtitle(m_draft.subtitle(*index));
    // Whether Save is allowed is recomputed on every refresh, so it follows every edit and every
    // library change.
    m_scaffold->setCanSave(m_draft.canSave(*index));
    m_syncing = false;
}

void TransactionEditor::updateSuggestions(const QString& text)
{
    // Typing reports the edit before the change itself, so take the text here.
    m_draft.draft.payee = text;
    // The list comes from the draft already filtered and capped; the completer is set to show it
    // unfiltered.
    const QStringList suggestions = m_draft.payeeSuggestions(*m_context.store->index());
    m_suggestions->setStringList(suggestions);
    if (suggestions.isEmpty()) {
        // An empty list closes the popup, and the popup is opened only while the field has focus.
        m_completer->popup()->hide();
    } else if (m_payee->hasFocus()) {
        m_completer->complete();
    }
}

bool TransactionEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Return in Payee fills from the payee's latest entry and never saves. Taking a suggestion
    // from the open list is the list's own key and reaches the field past this filter, so it
    // only completes the text.
    if (watched == m_payee && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The popup is closed first so it does not stay over the fields the memory fills.
            m_completer->popup()->hide();
            m_draft.applyMemorizedPayee(*m_context.store->index());
            refresh();
            // Consuming the key keeps Return from reaching the sheet's default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TransactionEditor::stopFollowingTheLibrary()
{
    // The sheet closes after its edit: nothing in it needs the index the edit makes.
    m_context.store->disconnect(this);
    // The pickers also listen to the store, so they are cut off too.
    for (SectionedPicker* picker : findChildren<SectionedPicker*>()) {
        m_context.store->disconnect(picker);
    }
}

void TransactionEditor::save()
{
    // Disconnecting first means the index change made by this save neither refreshes the closing
    // form nor its pickers.
    stopFollowingTheLibrary();
    bool vanished = false;
    // The library's index knows where each entry stands, so the largest register is not
    // searched entry by entry for the one saved (the index was asked for it when the sheet
    // opened).
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const LibraryOperations::KnownPosition knownPosition
        = [&index](const QUuid& id) { return index->libraryPosition(id); };
    m_context.store->mutate(m_draft.saveActionName(), [&](Library& library) {
        // The entry as the library holds it now, not as it was when the sheet opened.
        const std::optional<std::size_t> at
            = LibraryOperations::positionOf(library.transactions, m_draft.draft.id, knownPosition);
        const Transaction* current = at ? &library.transactions[*at] : nullptr;
        // An entry that was loaded but is gone now, for example undone elsewhere while the sheet
        // was open, is not written back. New entries, and ones never found when the sheet opened,
        // are inserted instead.
        if (!current && m_draft.loadedFromLibrary()) {
            vanished = true;
            return;
        }
        // Without an account nothing is written, though the mutation still runs.
        if (const std::optional<Transaction> saved = m_draft.savedEntry(current)) {
            LibraryOperations::upsert(library, *saved, knownPosition);
        }
    });
    // appState may be null, in which case the lost save goes unreported.
    if (vanished && m_context.appState) {
        m_context.appState->setAlertMessage(
            QStringLiteral("This transaction no longer exists, so your changes weren\u2019t saved."));
    }
}

void TransactionEditor::deleteTransaction()
{
    stopFollowingTheLibrary();
    // The id is copied so the mutation's lambda does not depend on the editor.
    const QUuid id = m_draft.draft.id;
    m_context.store->mutate(QStringLiteral("Delete Transaction"),
        [id](Library& library) { LibraryOperations::deleteTransactions(library, {id}); });
}

} // namespace tobaru
