/*
 * The sheet that edits a CategoryDraft through a form. Each field writes straight into the draft
 * as it changes, and switching type refills the parent list, because the choices depend on the
 * kind. Save hands the draft to the store's mutate under the draft's action name. The draft is
 * built from the store's index once, when the sheet opens.
 */
#include "CategoryEditor.h"

#include "index/LibraryIndex.h"
#include "kit/ChoiceKeys.h"
#include "kit/FormColumns.h"
#include "kit/SegmentButton.h"
#include "store/LibraryStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tobaru
{

namespace
{

SheetScaffold::Options options(bool isNew, std::function<void()> onSave)
{
    SheetScaffold::Options options;
    options.title = isNew ? QStringLiteral("New Category") : QStringLiteral("Edit Category");
    options.primaryTitle = QStringLiteral("Save");
    // Starts disabled; the constructor's last step sets the real state from the draft's name.
    options.canSave = false;
    options.width = 480;
    options.onSave = std::move(onSave);
    return options;
}

} // namespace

CategoryEditor::CategoryEditor(
    std::optional<QUuid> categoryID, CategoryKind kind, ShellContext context, QWidget* parent)
    : SheetScaffold(options(!categoryID, [this] { save(); }), new QWidget, parent)
    , m_context(context)
    , m_draft(categoryID, kind, *context.store->index())
    , m_name(new QLineEdit)
    , m_income(new SegmentButton(title(CategoryKind::income)))
    , m_expense(new SegmentButton(title(CategoryKind::expense)))
    , m_parent(new QComboBox)
    , m_tax(new QCheckBox)
{
    QFormLayout* form = nullptr;
    FormColumns::body(content())->addWidget(FormColumns::section(form));

    m_name->setText(m_draft.category.name);
    form->addRow(QStringLiteral("Name"), m_name);

    auto* types = new QButtonGroup(this);
    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(0);
    for (QToolButton* button : {m_income, m_expense}) {
        const CategoryKind buttonKind = button == m_income ? CategoryKind::income : CategoryKind::expense;
        button->setText(title(buttonKind));
        button->setCheckable(true);
        button->setChecked(m_draft.category.kind == buttonKind);
        types->addButton(button);
        typeRow->addWidget(button);
        connect(button, &QToolButton::toggled, this, [this, buttonKind](bool on) {
            // Only the button turning on acts, so the other button's matching untoggle changes
            // nothing.
            if (on && m_draft.category.kind != buttonKind) {
                m_draft.category.kind = buttonKind;
                fillParents();
            }
        });
    }
    typeRow->addStretch(1);
    form->addRow(QStringLiteral("Type"), typeRow);
    ChoiceKeys::of(types);

    m_parent->setEnabled(m_draft.canChooseParent());
    if (!m_draft.canChooseParent()) {
        m_parent->setToolTip(CategoryDraft::parentLockedReason());
    }
    fillParents();
    // activated fires only on a user's choice, so the current index that fillParents sets never
    // writes into the draft. The None item carries a null QVariant and maps back to no parent.
    connect(m_parent, &QComboBox::activated, this, [this](int at) {
        const QVariant id = m_parent->itemData(at);
        m_draft.parent = id.isNull() ? std::nullopt : std::optional<QUuid>(id.toUuid());
    });
    form->addRow(QStringLiteral("Subcategory Of"), m_parent);

    m_tax->setText(QStringLiteral("Tax Related"));
    m_tax->setChecked(m_draft.category.isTaxRelated);
    connect(m_tax, &QCheckBox::toggled, this, [this](bool on) { m_draft.category.isTaxRelated = on; });
    form->addRow(QString(), m_tax);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.category.name = text;
        setCanSave(m_draft.canSave());
    });
    // Runs once for the name loaded from the draft, because textChanged was connected only after
    // setText.
    setCanSave(m_draft.canSave());
}

QToolButton* CategoryEditor::typeButton(CategoryKind kind) const
{
    return kind == CategoryKind::income ? m_income : m_expense;
}

void CategoryEditor::fillParents()
{
    // The choice made stays chosen, even when it is of the other type and so not offered.
    m_parent->clear();
    // With no parent chosen, the None item is added first and so is current after clear; it
    // already shows the choice.
    bool shown = !m_draft.parent;
    for (const CategoryDraft::ParentChoice& choice : m_draft.parentChoices(*m_context.store->index())) {
        m_parent->addItem(choice.title, choice.id ? QVariant(*choice.id) : QVariant());
        if (choice.id && choice.id == m_draft.parent) {
            m_parent->setCurrentIndex(m_parent->count() - 1);
            shown = true;
        }
    }
    if (!shown) {
        const auto& categories = m_context.store->index()->categories();
        const auto found = categories.constFind(*m_draft.parent);
        // Example: an expense subcategory switched to income keeps its expense parent, which
        // parentChoices no longer lists, so that parent is appended under its name. A parent
        // missing from the index gets an empty title.
        m_parent->addItem(found != categories.cend() ? found->name : QString(), QVariant(*m_draft.parent));
        m_parent->setCurrentIndex(m_parent->count() - 1);
    }
}

void CategoryEditor::save()
{
    const CategoryDraft draft = m_draft;
    // apply() runs inside the mutation, against the library as the store holds it at that moment.
    m_context.store->mutate(draft.actionName(), [&draft](Library& library) { draft.apply(library); });
}

} // namespace tobaru
