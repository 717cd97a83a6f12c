#include "UpdatePricesView.h"

#include "SheetBinding.h"
#include "frame/SheetScaffold.h"
#include "kit/AmountField.h"
#include "kit/DateField.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tobaru
{

namespace
{

// Room for a security's symbol and name beside its price field.
constexpr int nameWidth = 300;

QLabel* elided(QLabel* label, const QString& text)
{
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, nameWidth));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(std::min(nameWidth, label->sizeHint().width()));
    return label;
}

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
    content->setMinimumHeight(380);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 8, 20, 12);
    stack->setSpacing(12);

    auto* dateRow = new QFormLayout;
    m_date = new DateField(calendar);
    m_date->setObjectName(QStringLiteral("priceDate"));
    m_date->setValue(m_draft.date());
    // No price for a day that has not come yet.
    const DateComponents today = calendar.components(m_context.clock->now());
    m_date->setMaximumDate(QDate(today.year, today.month, today.day));
    connect(
        m_date, &DateField::valueEdited, this, [this](Instant date) { m_draft.setDate(date, m_context.clock->now()); });
    dateRow->addRow(QStringLiteral("Price Date"), m_date);
    stack->addLayout(dateRow);

    auto* list = new QWidget;
    auto* rows = new QGridLayout(list);
    rows->setColumnStretch(0, 1);
    rows->setHorizontalSpacing(16);
    int row = 0;
    QFont semibold = Typography::body();
    semibold.setWeight(QFont::DemiBold);
    for (const Security& security : UpdatePricesDraft::rows(m_context.store->library())) {
        // The row's pieces are laid out in nested layouts, not in widgets of their own: with a
        // thousand securities every widget saved is a thousand fewer to make, polish and show.
        auto* names = new QVBoxLayout;
        names->setContentsMargins(0, 0, 0, 0);
        names->setSpacing(0);
        // A long symbol or name is cut short with an ellipsis rather than widening the sheet.
        names->addWidget(elided(TextLabel::make(security.symbol, semibold), security.symbol));
        names->addWidget(elided(TextLabel::caption(security.name), security.name));

        auto* field = new AmountField(security.symbol);
        field->setFixedWidth(120);
        const QUuid id = security.id;
        bindAmountField(
            field, m_formatting, this, [this, id](const Decimal& price) { m_draft.edit(id, price); },
            [this, id](bool unreadable) { m_draft.setUnreadable(id, unreadable); }, [this] { changed(); });
        field->setValue(m_draft.shownPrice(security));
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(field, 0, Qt::AlignTrailing);
        QLabel* problem = field->makeProblemLabel();
        problem->setFixedWidth(200);
        column->addWidget(problem, 0, Qt::AlignTrailing);
        QLabel* rule = makeRuleLabel();
        rule->setFixedWidth(200);
        column->addWidget(rule, 0, Qt::AlignTrailing);
        rows->addLayout(names, row, 0, Qt::AlignLeading | Qt::AlignTop);
        rows->addLayout(column, row, 1, Qt::AlignTrailing | Qt::AlignTop);
        ++row;
        m_fields.insert(id, field);
        m_rules.insert(id, rule);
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

void UpdatePricesView::changed()
{
    for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it) {
        showRule(it.value(), m_draft.problem(it.key()));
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
