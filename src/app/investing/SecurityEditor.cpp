/*
 * Builds the security sheet over a SecurityDraft and sends Save and Delete Security to the store,
 * each as one mutation. Symbol and price edits call changed(), which updates the price rule note
 * and the Save button; name and kind edits only write into the draft, and canSave reads neither.
 * No connection to the store is made, so the form stays as it is when the library changes.
 */
#include "SecurityEditor.h"

#include "SheetBinding.h"
#include "frame/AppState.h"
#include "frame/SheetScaffold.h"
#include "kit/AmountField.h"
#include "kit/FormColumns.h"
#include "kit/ProblemLabel.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tobaru
{

SecurityEditor::SecurityEditor(std::optional<QUuid> securityID, const ShellContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_draft(std::move(securityID), *context.store->index())
{
    setObjectName(QStringLiteral("securityEditor"));
    m_scaffold = frameEditor(
        this, m_draft.title(), m_draft.destructiveTitle(), [this] { save(); }, [this] { remove(); }, makeForm());
    // Comes after frameEditor because changed() dereferences m_scaffold; sets the rule note and
    // Save for the loaded draft.
    changed();

    // A missing security still gets its sheet, which closeMissingSheet then closes.
    if (m_draft.isMissing()) {
        closeMissingSheet(this, m_context.appState, QStringLiteral("This security no longer exists."));
    }
}

QWidget* SecurityEditor::makeForm()
{
    auto* content = new QWidget;
    QFormLayout* form = nullptr;
    FormColumns::body(content)->addWidget(FormColumns::section(form));

    // Each field starts from the draft's copy of the security.
    m_symbol = new QLineEdit(m_draft.draft.symbol);
    m_symbol->setObjectName(QStringLiteral("symbol"));
    m_symbol->setPlaceholderText(QStringLiteral("e.g. XEQT"));
    connect(m_symbol, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.draft.symbol = text;
        changed();
    });
    form->addRow(QStringLiteral("Symbol"), m_symbol);

    m_name = new QLineEdit(m_draft.draft.name);
    m_name->setObjectName(QStringLiteral("name"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.draft.name = text; });
    form->addRow(QStringLiteral("Name"), m_name);

    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("kind"));
    for (const SecurityKind kind : allCases<SecurityKind>()) {
        m_kind->addItem(title(kind));
    }
    // The row number doubles as the SecurityKind value, here and in the handler below, so allCases
    // has to list kinds in value order.
    m_kind->setCurrentIndex(static_cast<int>(m_draft.draft.kind));
    connect(m_kind, &QComboBox::activated, this,
        [this](int kind) { m_draft.draft.kind = static_cast<SecurityKind>(kind); });
    form->addRow(QStringLiteral("Type"), m_kind);

    m_price = new AmountField(QStringLiteral("Current Price"));
    m_price->setObjectName(QStringLiteral("price"));
    // Typed prices go into the draft, readability into its flag, and every edit calls changed() to
    // recheck the rule.
    bindAmountField(
        m_price, m_formatting, this, [this](const Decimal& value) { m_draft.draft.price = value; },
        [this](bool unreadable) { m_draft.setPriceUnreadable(unreadable); }, [this] { changed(); });
    // Starts from the draft's price, as copied from the index.
    m_price->setValue(m_draft.draft.price);
    auto* priceBox = new QWidget;
    auto* priceColumn = new QVBoxLayout(priceBox);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceColumn->setSpacing(2);
    priceColumn->addWidget(m_price);
    priceColumn->addWidget(m_price->makeProblemLabel());
    m_priceRule = new ProblemLabel;
    priceColumn->addWidget(m_priceRule);
    form->addRow(QStringLiteral("Current Price"), priceBox);
    return content;
}

void SecurityEditor::changed()
{
    showRule(m_priceRule, m_draft.priceProblem());
    m_scaffold->setCanSave(m_draft.canSave());
}

void SecurityEditor::save()
{
    // Taken before the mutation so the recorded price point is dated at the moment Save was
    // pressed.
    const Instant now = m_context.clock->now();
    const Calendar calendar = m_context.clock->calendar();
    bool saved = true;
    // saved is read right after, so this relies on mutate running the closure before it returns.
    m_context.store->mutate(m_draft.title(), [&](Library& library) { saved = m_draft.apply(library, now, calendar); });
    if (!saved) {
        alertAfterSheetCloses(
            m_context.appState, QStringLiteral("This security no longer exists, so your changes weren\u2019t saved."));
    }
}

void SecurityEditor::remove()
{
    // The draft deletes by id, taking the security's investment activity with it.
    m_context.store->mutate(QStringLiteral("Delete Security"), [this](Library& library) { m_draft.remove(library); });
}

} // namespace tobaru
