#include "UpdatePricesView.h"

#include "SheetBinding.h"
#include "frame/SheetScaffold.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"
#include "kit/FormColumns.h"
#include "kit/ProblemLabel.h"
#include "kit/TwoLineLabel.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Room for a security's symbol and name beside its price field.
constexpr int nameWidth = 300;
// The notes under a price field.
constexpr int noteWidth = 200;

} // namespace

UpdatePricesView::UpdatePricesView(const ShellContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_draft(context.clock->now())
{
    setObjectName(QStringLiteral("updatePricesView"));
    SheetScaffold::Options options;
    options.title = QStringLiteral("Update Prices");
    options.subtitle
        = QStringLiteral("Enter closing prices from your broker. Price history powers performance charts.");
    options.primaryTitle = QStringLiteral("Update");
    options.width = 520;
    options.onSave = [this] { update(); };
    m_scaffold = new SheetScaffold(std::move(options), makeForm());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    changed();
}

QWidget* UpdatePricesView::makeForm()
{
    const Calendar calendar = m_context.clock->calendar();
    auto* content = new QWidget;
    QVBoxLayout* stack = FormColumns::body(content);

    QFormLayout* dateRow = nullptr;
    stack->addWidget(FormColumns::section(dateRow));
    m_date = new DateField(calendar);
    m_date->setObjectName(QStringLiteral("priceDate"));
    m_date->setValue(m_draft.date());
    // No price for a day that has not come yet.
    const DateComponents today = calendar.components(m_context.clock->now());
    m_date->setMaximumDate(QDate(today.year, today.month, today.day));
    connect(
        m_date, &DateField::valueEdited, this, [this](Instant date) { m_draft.setDate(date, m_context.clock->now()); });
    connect(m_date, &DateField::unreadableChanged, this, [this](bool unreadable) {
        m_draft.unreadableDate = unreadable;
        changed();
    });
    dateRow->addRow(QStringLiteral("Price Date"), m_date->withProblemBelow());

    auto* list = new QWidget;
    auto* rows = new QGridLayout(list);
    rows->setColumnStretch(0, 1);
    rows->setHorizontalSpacing(16);
    int row = 0;
    for (const Security& security : UpdatePricesDraft::rows(m_context.store->library())) {
        // With a thousand securities every widget counts: the symbol and name are painted by one
        // widget, the price's column is a layout rather than a widget, and the notes under a
        // price are made only when it first has something to say.
        // A long symbol or name is cut short with an ellipsis rather than widening the sheet.
        auto* names = new TwoLineLabel(security.symbol, security.name, nameWidth);
        auto* field = new AmountField(security.symbol, m_draft.shownPrice(security));
        field->setFixedWidth(120);
        const QUuid id = security.id;
        bindAmountField(
            field, m_formatting, this, [this, id](const Decimal& price) { m_draft.edit(id, price); },
            [this, id](bool unreadable) {
                m_draft.setUnreadable(id, unreadable);
                if (unreadable) {
                    showProblemNote(id);
                }
            },
            [this] { changed(); });
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(field, 0, Qt::AlignTrailing);
        rows->addWidget(names, row, 0, Qt::AlignLeading | Qt::AlignTop);
        rows->addLayout(column, row, 1, Qt::AlignTrailing | Qt::AlignTop);
        ++row;
        m_fields.insert(id, field);
        m_columns.insert(id, column);
    }

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("securities"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setWidget(list);
    stack->addWidget(scroll, 1);
    return content;
}

void UpdatePricesView::showProblemNote(const QUuid& id)
{
    if (m_problems.contains(id)) {
        return;
    }
    // Made with the list as its parent, since it shows at once; it follows the field from now on.
    QVBoxLayout* column = m_columns.value(id);
    QLabel* problem = m_fields.value(id)->makeProblemLabel(column->parentWidget());
    problem->setFixedWidth(noteWidth);
    column->insertWidget(1, problem, 0, Qt::AlignTrailing);
    m_problems.insert(id, problem);
}

void UpdatePricesView::changed()
{
    // Only a typed price can have a problem, so only the rows typed in are looked at; a row's
    // note is made the first time it has one, and goes last in the price's column.
    const QHash<QUuid, Decimal>& typed = m_draft.prices();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const std::optional<QString> problem = m_draft.problem(it.key());
        ProblemLabel* rule = m_rules.value(it.key());
        if (!rule && problem) {
            rule = new ProblemLabel;
            rule->setFixedWidth(noteWidth);
            m_columns.value(it.key())->addWidget(rule, 0, Qt::AlignTrailing);
            m_rules.insert(it.key(), rule);
        }
        if (rule) {
            showRule(rule, problem);
        }
    }
    m_scaffold->setCanSave(m_draft.canSave());
}

void UpdatePricesView::update()
{
    if (m_draft.prices().isEmpty()) {
        return;
    }
    const Calendar calendar = m_context.clock->calendar();
    m_context.store->mutate(
        UpdatePricesDraft::actionName(), [this, &calendar](Library& library) { m_draft.apply(library, calendar); });
}

} // namespace tobaru
